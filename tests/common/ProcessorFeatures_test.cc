// How a target attribute's list of features is read: with what the compiler
// turns on beside a name, and an unknown name kept as such, so that code
// asking for it never runs.
#include <gtest/gtest.h>

#include <string_view>

#include "common/ProcessorFeatures.h"

namespace {

using namespace processor_feature;

struct TNamedCase {
  std::string_view List;
  TFeatures Features;
};

TEST(ProcessorFeatures, ListsNameTheFeaturesTheCompilerUses) {
  const TNamedCase cases[] = {
      {"", 0},
      {"sse2,ssse3", kSse2 | kSse3 | kSsse3},
      {"sse4.1,sse4.2", kSse41 | kSse42 | kPopcnt},
      {"avx2,avx512bw", kAvx2 | kAvx512Bw},
      {"avx2,mystery", kAvx2 | kUnknown},
  };
  for (const TNamedCase& c : cases) EXPECT_EQ(FeaturesNamed(c.List), c.Features) << c.List;
}

}  // namespace
