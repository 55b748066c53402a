// The sets the vector paths are built for, what each needs of the
// processor, and the choice among them for the machine (common/VectorDispatch.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "common/VectorTargets-hwy.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "common/VectorDispatch.h"
#include "common/VectorTargets.h"

HWY_BEFORE_NAMESPACE();
namespace quorvel_vector {
namespace HWY_NAMESPACE {

constexpr int64_t kTarget = HWY_TARGET;
// The features this set's code is compiled with: its target attribute's.
#ifdef HWY_TARGET_STR
constexpr TFeatures kFeatures = FeaturesNamed(HWY_TARGET_STR);
#else
constexpr TFeatures kFeatures = 0;
#endif
static_assert(!(kFeatures & processor_feature::kUnknown), "a feature the processor check does not read");

int64_t TargetOfThisCode() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace quorvel_vector
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quorvel_vector {

namespace {

constexpr int64_t kTargets[] = QUORVEL_VECTOR_FORMS(kTarget);
constexpr TFeatures kSetFeatures[] = QUORVEL_VECTOR_FORMS(kFeatures);
constexpr decltype(&HWY_STATIC_DISPATCH(TargetOfThisCode)) kTargetOfThisCode[] = QUORVEL_VECTOR_FORMS(TargetOfThisCode);
static_assert(std::size(kTargets) == kVectorSets, "a set Highway builds that the tables leave out");

// The target UseVectorTarget asked for; 0 for the machine's best.
std::atomic<int64_t> requestedTarget{0};

// The last set is the build's own, which runs wherever the program does.
bool Runs(size_t set) { return set + 1 == kVectorSets || (kSetFeatures[set] & ~MachineFeatures()) == 0; }

}  // namespace

std::atomic<int> gVectorSet{-1};

size_t ChooseVectorSet() {
  const int64_t requested = requestedTarget.load();
  size_t chosen = kVectorSets;
  for (size_t set = 0; set < kVectorSets; ++set)
    if (Runs(set) && (chosen == kVectorSets || kTargets[set] == requested)) chosen = set;
  gVectorSet.store(static_cast<int>(chosen));
  return chosen;
}

}  // namespace quorvel_vector

std::vector<std::string> VectorTargetNames() {
  using namespace quorvel_vector;
  std::vector<std::string> names;
  for (size_t set = 0; set < kVectorSets; ++set)
    if (Runs(set)) names.emplace_back(hwy::TargetName(kTargets[set]));
  return names;
}

void UseVectorTarget(const std::string& name) {
  using namespace quorvel_vector;
  int64_t chosen = 0;
  for (size_t set = 0; set < kVectorSets; ++set)
    if (Runs(set) && name == hwy::TargetName(kTargets[set])) chosen = kTargets[set];
  requestedTarget.store(chosen);
  ChooseVectorSet();
}

std::string VectorTargetInUse() {
  return hwy::TargetName(quorvel_vector::kTargetOfThisCode[quorvel_vector::VectorSet()]());
}
#endif
