#include <cpuid.h>

#include "common/ProcessorFeatures.h"

namespace {

using namespace processor_feature;

// Where cpuid reports a feature: its leaf and subleaf, the register
// (0 to 3: EAX, EBX, ECX, EDX) and the bit.
struct TFeatureBit {
  unsigned Leaf, Subleaf, Register, Bit;
  TFeatures Feature;
};

constexpr TFeatureBit kFeatureBits[] = {
    {1, 0, 3, 26, kSse2},     {1, 0, 2, 0, kSse3},        {1, 0, 2, 1, kPclmul},        {1, 0, 2, 9, kSsse3},
    {1, 0, 2, 12, kFma},      {1, 0, 2, 19, kSse41},      {1, 0, 2, 20, kSse42},        {1, 0, 2, 23, kPopcnt},
    {1, 0, 2, 25, kAes},      {1, 0, 2, 28, kAvx},        {1, 0, 2, 29, kF16c},         {7, 0, 1, 3, kBmi},
    {7, 0, 1, 5, kAvx2},      {7, 0, 1, 8, kBmi2},        {7, 0, 1, 16, kAvx512F},      {7, 0, 1, 17, kAvx512Dq},
    {7, 0, 1, 30, kAvx512Bw}, {7, 0, 1, 31, kAvx512Vl},   {7, 0, 2, 1, kAvx512Vbmi},    {7, 0, 2, 6, kAvx512Vbmi2},
    {7, 0, 2, 9, kVaes},      {7, 0, 2, 10, kVpclmulqdq}, {7, 0, 2, 12, kAvx512Bitalg}, {7, 0, 2, 14, kAvx512Vpopcntdq},
    {7, 1, 0, 4, kAvxVnni},
};

// Every feature whose instructions use the AVX registers, and those that
// use the AVX-512 ones.
constexpr TFeatures kAvxRegisters = kAvx | kAvx2 | kFma | kF16c | kVaes | kVpclmulqdq | kAvxVnni | kAvx512F |
                                    kAvx512Vl | kAvx512Dq | kAvx512Bw | kAvx512Vbmi | kAvx512Vbmi2 | kAvx512Bitalg |
                                    kAvx512Vpopcntdq;
constexpr TFeatures kAvx512Registers =
    kAvx512F | kAvx512Vl | kAvx512Dq | kAvx512Bw | kAvx512Vbmi | kAvx512Vbmi2 | kAvx512Bitalg | kAvx512Vpopcntdq;

// The register states the system saves (XCR0); only to be read when cpuid
// reports OSXSAVE.
uint64_t SavedStates() {
  uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (uint64_t{high} << 32) | low;
}

TFeatures ReadFeatures() {
  TFeatures features = 0;
  for (const TFeatureBit& f : kFeatureBits) {
    unsigned regs[4] = {0, 0, 0, 0};
    if (__get_cpuid_count(f.Leaf, f.Subleaf, &regs[0], &regs[1], &regs[2], &regs[3]) && (regs[f.Register] >> f.Bit & 1))
      features |= f.Feature;
  }
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const bool osSaves = __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_OSXSAVE);
  const uint64_t states = osSaves ? SavedStates() : 0;
  // SSE and AVX state; then the AVX-512 mask and upper registers.
  if ((states & 0x6) != 0x6) features &= ~kAvxRegisters;
  if ((states & 0xE0) != 0xE0) features &= ~kAvx512Registers;
  return features;
}

}  // namespace

TFeatures MachineFeatures() {
  static const TFeatures features = ReadFeatures();
  return features;
}
