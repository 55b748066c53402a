#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "common/VectorTargets-hwy.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "common/VectorTargets.h"

HWY_BEFORE_NAMESPACE();
namespace quorvel_vector {
namespace HWY_NAMESPACE {

int64_t TargetOfThisCode() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace quorvel_vector
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quorvel_vector {
HWY_EXPORT(TargetOfThisCode);
}  // namespace quorvel_vector

namespace {

std::vector<int64_t> Targets() {
  hwy::SetSupportedTargetsForTest(0);
  return hwy::SupportedAndGeneratedTargets();
}

}  // namespace

std::vector<std::string> VectorTargetNames() {
  std::vector<std::string> names;
  for (int64_t target : Targets()) names.emplace_back(hwy::TargetName(target));
  return names;
}

void UseVectorTarget(const std::string& name) {
  int64_t chosen = 0;
  for (int64_t target : Targets())
    if (name == hwy::TargetName(target)) chosen = target;
  hwy::SetSupportedTargetsForTest(chosen);
  // The next call through each dispatch table picks again.
  hwy::GetChosenTarget().DeInit();
}

std::string VectorTargetInUse() { return hwy::TargetName(HWY_DYNAMIC_DISPATCH(quorvel_vector::TargetOfThisCode)()); }
#endif
