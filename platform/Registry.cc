// The registry's portable part: the access rules in force, which every
// system's form asks before it opens a key, and the splitting of key paths.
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

bool ResolveKeyPath(std::u16string_view current, std::u16string_view Key, std::u16string& path) {
  const bool fromRoot = !Key.empty() && Key[0] == u'\\';
  std::vector<std::u16string> names;
  if (!fromRoot && !current.empty() && !SplitKeyPath(current, names)) return false;
  if (!SplitKeyPath(fromRoot ? Key.substr(1) : Key, names)) return false;
  path.clear();
  for (const auto& name : names) path += (path.empty() ? u"" : u"\\") + name;
  return true;
}

bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string>& names) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    const std::u16string_view name = path.substr(start, end - start);
    if (name.empty()) {
      if (end != path.size()) return false;  // "a\\b"
    } else {
      for (char16_t c : name)
        if (c < 0x20 || c == 0x7F) return false;
      names.emplace_back(name);
    }
    start = end + 1;
  }
  return true;
}
