// The processor features read with cpuid against the flags the system
// lists in /proc/cpuinfo, which it shows only for what it enables.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/ProcessorFeatures.h"

namespace {

using namespace processor_feature;

// The flags of the first processor in /proc/cpuinfo.
std::set<std::string> SystemFlags() {
  // Reads up to the first line starting with "flags", splits what follows its colon into words and
  // returns them; with no such line the set is empty.
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::set<std::string> flags;
    for (std::string word; words >> word;) flags.insert(word);
    return flags;
  }
  return {};
}

struct TFlagCase {
  TFeatures Feature;
  const char* Flag;
};

TEST(ProcessorFeatures, TheMachineHasTheFeaturesTheSystemLists) {
  const std::set<std::string> flags = SystemFlags();
  // Stops at once when no flags were read, rather than failing every present feature one by one.
  ASSERT_TRUE(flags.count("sse2"));
  // The system's names differ in places from the feature names, as "pni" for kSse3 and "bmi1" for
  // kBmi.
  const TFlagCase cases[] = {
      {kSse2, "sse2"},
      {kSse3, "pni"},
      {kSsse3, "ssse3"},
      {kSse41, "sse4_1"},
      {kSse42, "sse4_2"},
      {kPopcnt, "popcnt"},
      {kPclmul, "pclmulqdq"},
      {kAes, "aes"},
      {kAvx, "avx"},
      {kAvx2, "avx2"},
      {kBmi, "bmi1"},
      {kBmi2, "bmi2"},
      {kFma, "fma"},
      {kF16c, "f16c"},
      {kAvx512F, "avx512f"},
      {kAvx512Vl, "avx512vl"},
      {kAvx512Dq, "avx512dq"},
      {kAvx512Bw, "avx512bw"},
      {kAvx512Vbmi, "avx512vbmi"},
      {kAvx512Vbmi2, "avx512_vbmi2"},
      {kAvx512Bitalg, "avx512_bitalg"},
      {kAvx512Vpopcntdq, "avx512_vpopcntdq"},
      {kVaes, "vaes"},
      {kVpclmulqdq, "vpclmulqdq"},
      {kAvxVnni, "avx_vnni"},
  };
  const TFeatures machine = MachineFeatures();
  // A feature must be found exactly when its flag is listed, so one the system does not enable
  // must be absent too.
  for (const TFlagCase& c : cases) EXPECT_EQ((machine & c.Feature) != 0, flags.count(c.Flag) != 0) << c.Flag;
  EXPECT_FALSE(machine & kUnknown);
}

}  // namespace
