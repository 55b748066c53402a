// The processor features vector code may be compiled with, by the names a
// target attribute gives them ("sse4.2", "avx2", ...), and those this
// machine runs, so that no code runs on a processor that lacks one of its
// features.
#pragma once

#include <cstdint>
#include <string_view>

// One bit per processor feature.
using TFeatures = uint64_t;

namespace processor_feature {
inline constexpr TFeatures kSse2 = TFeatures{1} << 0;
inline constexpr TFeatures kSse3 = TFeatures{1} << 1;
inline constexpr TFeatures kSsse3 = TFeatures{1} << 2;
inline constexpr TFeatures kSse41 = TFeatures{1} << 3;
inline constexpr TFeatures kSse42 = TFeatures{1} << 4;
inline constexpr TFeatures kPopcnt = TFeatures{1} << 5;
inline constexpr TFeatures kPclmul = TFeatures{1} << 6;
inline constexpr TFeatures kAes = TFeatures{1} << 7;
// The AVX instructions and the system saving their registers (XSAVE, with
// the vector state enabled), which every wider feature below also needs.
inline constexpr TFeatures kAvx = TFeatures{1} << 8;
inline constexpr TFeatures kAvx2 = TFeatures{1} << 9;
inline constexpr TFeatures kBmi = TFeatures{1} << 10;
inline constexpr TFeatures kBmi2 = TFeatures{1} << 11;
inline constexpr TFeatures kFma = TFeatures{1} << 12;
inline constexpr TFeatures kF16c = TFeatures{1} << 13;
// AVX-512 counts only where the system also saves its mask and upper
// registers.
inline constexpr TFeatures kAvx512F = TFeatures{1} << 14;
inline constexpr TFeatures kAvx512Vl = TFeatures{1} << 15;
inline constexpr TFeatures kAvx512Dq = TFeatures{1} << 16;
inline constexpr TFeatures kAvx512Bw = TFeatures{1} << 17;
inline constexpr TFeatures kAvx512Vbmi = TFeatures{1} << 18;
inline constexpr TFeatures kAvx512Vbmi2 = TFeatures{1} << 19;
inline constexpr TFeatures kAvx512Bitalg = TFeatures{1} << 20;
inline constexpr TFeatures kAvx512Vpopcntdq = TFeatures{1} << 21;
inline constexpr TFeatures kVaes = TFeatures{1} << 22;
inline constexpr TFeatures kVpclmulqdq = TFeatures{1} << 23;
inline constexpr TFeatures kAvxVnni = TFeatures{1} << 24;
// A name FeaturesNamed does not know: no machine has it, so code that asks
// for it never runs.
inline constexpr TFeatures kUnknown = TFeatures{1} << 63;
}  // namespace processor_feature

// A feature's name in a target attribute, with every feature the compiler
// turns on with it (SSSE3 brings SSE3, SSE4.2 brings POPCNT).
struct TFeatureName {
  std::string_view Name;
  TFeatures Features;
};

inline constexpr TFeatureName kFeatureNames[] = {
    {"sse2", processor_feature::kSse2},
    {"ssse3", processor_feature::kSse3 | processor_feature::kSsse3},
    {"sse4.1", processor_feature::kSse41},
    {"sse4.2", processor_feature::kSse42 | processor_feature::kPopcnt},
    {"pclmul", processor_feature::kPclmul},
    {"aes", processor_feature::kAes},
    {"avx", processor_feature::kAvx},
    {"avx2", processor_feature::kAvx2},
    {"bmi", processor_feature::kBmi},
    {"bmi2", processor_feature::kBmi2},
    {"fma", processor_feature::kFma},
    {"f16c", processor_feature::kF16c},
    {"avx512f", processor_feature::kAvx512F},
    {"avx512vl", processor_feature::kAvx512Vl},
    {"avx512dq", processor_feature::kAvx512Dq},
    {"avx512bw", processor_feature::kAvx512Bw},
    {"avx512vbmi", processor_feature::kAvx512Vbmi},
    {"avx512vbmi2", processor_feature::kAvx512Vbmi2},
    {"avx512bitalg", processor_feature::kAvx512Bitalg},
    {"avx512vpopcntdq", processor_feature::kAvx512Vpopcntdq},
    {"vaes", processor_feature::kVaes},
    {"vpclmulqdq", processor_feature::kVpclmulqdq},
    {"avxvnni", processor_feature::kAvxVnni},
};

// The features a target attribute's comma-separated list names, with
// processor_feature::kUnknown for any name kFeatureNames lacks.
constexpr TFeatures FeaturesNamed(std::string_view list) {
  TFeatures features = 0;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    TFeatures named = processor_feature::kUnknown;
    for (const TFeatureName& known : kFeatureNames)
      if (known.Name == name) named = known.Features;
    features |= named;
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return features;
}

// The features of this machine's processor that its system also enables,
// read once.
TFeatures MachineFeatures();
