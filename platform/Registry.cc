// The registry's portable part: the access rules in force, which every
// system's form asks before it opens a key.
#include "platform/Registry.h"

#include "platform/BackendSlot.h"

namespace {

// Every key allowed: the system's own rights are all there is.
class TSystemRightsOnly final : public TRegistryAccess {
 public:
  bool AllowsFullAccess(const std::u16string&) override { return true; }
};

std::unique_ptr<TRegistryAccess> MakeSystemRightsOnly() { return std::make_unique<TSystemRightsOnly>(); }

TBackendSlot<TRegistryAccess>& AccessSlot() {
  static TBackendSlot<TRegistryAccess> slot(&MakeSystemRightsOnly);
  return slot;
}

}  // namespace

std::unique_ptr<TRegistryAccess> SetRegistryAccess(std::unique_ptr<TRegistryAccess> access) {
  return AccessSlot().Install(std::move(access));
}

bool RegistryAccessAllows(const std::u16string& Path) { return AccessSlot().Current().AllowsFullAccess(Path); }
