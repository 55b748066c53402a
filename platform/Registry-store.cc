// The registry on a system without one: the classes root kept as a text
// file in the per-user data folder (its text form: RegistryText.cc), read
// and replaced whole.
#include "platform/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/Errors.h"
#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/TextEncoding.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
#include "platform/DataHome.h"

namespace {

ERegistryError RegError(const char* format, std::u16string_view name) {
  std::string text = format;
  text.replace(text.find("%s"), 2, ToUtf8(name));
  return ERegistryError(text);
}

}  // namespace

// The store's file and its last reading.
struct TRegistry::TImpl {
  std::u16string StoreFile;
  // The last reading of the store and the state of the file it came from.
  struct TStoreCache {
    TFileStamp Stamp;
    bool Missing = false;  // read as empty because there was no file
    TRegStore Store;
  };
  std::optional<TStoreCache> Cache;

  // The store as the file holds it now, or nullptr when it cannot be read or
  // is damaged. A change to it is kept only by a Save.
  TRegStore* Load();
  bool Save(TRegStore& Store);
  // Whether the key at Path may be opened with full access: the store can be
  // read, it and its folder can be written, and the access rules in force
  // allow the key.
  bool MayOpenFullAccess(const std::u16string& Path);
};

TRegistry::TRegistry() : TRegistry(DefaultStoreFile()) {}
TRegistry::TRegistry(std::u16string StoreFile) : Impl_(std::make_unique<TImpl>()) {
  Impl_->StoreFile = std::move(StoreFile);
}
TRegistry::~TRegistry() = default;

std::u16string TRegistry::DefaultStoreFile() { return UserDataHome() + u"quorvel/classes-root.reg"; }
const std::u16string& TRegistry::StoreFile() const { return Impl_->StoreFile; }
void TRegistry::CloseKey() { CurrentPath_.clear(); }

TRegStore* TRegistry::TImpl::Load() {
  TFileStamp stamp;
  if (!StampOf(StoreFile, stamp)) {
    // A missing store is an empty one; a path that cannot be looked at is not.
    if (errno != ENOENT) return nullptr;
    Cache = TStoreCache{};
    Cache->Missing = true;
    return &Cache->Store;
  }
  // The file is read afresh only when it changed since the last reading, so
  // a change another program made is seen and a large store is parsed once.
  // A folder, a pipe or a device in its place is refused by the reading.
  if (Cache && !Cache->Missing && Cache->Stamp == stamp) return &Cache->Store;
  Cache.reset();
  TStoreCache fresh;
  fresh.Stamp = stamp;
  try {
    if (!ParseRegStore(ReadFileBytes(StoreFile), fresh.Store)) return nullptr;
  } catch (const EFileOpenError&) {
    return nullptr;
  }
  Cache = std::move(fresh);
  return &Cache->Store;
}

bool TRegistry::TImpl::Save(TRegStore& Store) {
  MakeFolders(ExtractFilePath(StoreFile));
  try {
    WriteFileReplacing(StoreFile, FormatRegStore(Store));
  } catch (const EQuorvelError&) {
    Cache.reset();  // the store in memory may differ from the file now
    return false;
  }
  if (Cache && &Cache->Store == &Store && StampOf(StoreFile, Cache->Stamp)) {
    Cache->Missing = false;
  } else {
    Cache.reset();
  }
  return true;
}

bool TRegistry::TImpl::MayOpenFullAccess(const std::u16string& Path) {
  if (!RegistryAccessAllows(Path) || !Load()) return false;
  const std::u16string folder = ExtractFilePath(StoreFile);
  MakeFolders(folder);
  if (!CanCreateFilesIn(folder)) return false;
  return !FileExists(StoreFile) || ::access(ToUtf8(StoreFile).c_str(), R_OK | W_OK) == 0;
}

bool TRegistry::OpenKey(std::u16string_view Key, bool CanCreate) {
  std::u16string path;
  if (!ResolveKeyPath(CurrentPath_, Key, path)) return false;
  if (!Impl_->MayOpenFullAccess(path)) return false;

  TRegStore* loaded = Impl_->Load();
  if (!loaded) return false;
  TRegStore& store = *loaded;
  if (path.empty()) {  // the root is always there
    CurrentPath_.clear();
    return true;
  }
  if (!store.Keys.contains(StoreKeyOf(path))) {
    if (!CanCreate) return false;
    // Every level is a key of its own, as the registry keeps them.
    for (size_t at = path.find(u'\\'); at != std::u16string::npos; at = path.find(u'\\', at + 1))
      KeyAt(store, path.substr(0, at));
    KeyAt(store, path);
    if (!Impl_->Save(store)) return false;
  }
  CurrentPath_ = store.Keys.at(StoreKeyOf(path)).Path;
  return true;
}

bool TRegistry::DeleteKey(std::u16string_view Key) {
  std::u16string path;
  if (!ResolveKeyPath(CurrentPath_, Key, path) || path.empty()) return false;
  if (!Impl_->MayOpenFullAccess(path)) return false;
  TRegStore* store = Impl_->Load();
  if (!store) return false;
  const std::u16string lower = StoreKeyOf(path);
  const auto key = store->Keys.find(lower);
  if (key == store->Keys.end()) return false;
  const auto below = store->Keys.lower_bound(lower + u"\\");
  if (below != store->Keys.end() && below->first.starts_with(lower + u"\\")) return false;
  store->Keys.erase(key);
  return Impl_->Save(*store);
}

namespace {

// The value of that name in the key at Path, or nullptr.
const TRegValue* FindValue(const TRegStore& Store, const std::u16string& Path, std::u16string_view Name) {
  const auto key = Store.Keys.find(StoreKeyOf(Path));
  if (key == Store.Keys.end()) return nullptr;
  for (const auto& [name, value] : key->second.Values)
    if (SameTextAscii(name, Name)) return &value;
  return nullptr;
}

}  // namespace

bool TRegistry::ValueExists(std::u16string_view Name) {
  const TRegStore* store = Impl_->Load();
  return store && FindValue(*store, CurrentPath_, Name);
}

TRegDataType TRegistry::GetDataType(std::u16string_view Name) {
  const TRegStore* store = Impl_->Load();
  const TRegValue* value = store ? FindValue(*store, CurrentPath_, Name) : nullptr;
  if (!value || value->Type > static_cast<uint32_t>(TRegDataType::rdInteger)) return TRegDataType::rdUnknown;
  return static_cast<TRegDataType>(value->Type);
}

std::u16string TRegistry::ReadString(std::u16string_view Name) {
  const TRegStore* store = Impl_->Load();
  if (!store) throw RegError("Failed to get data for '%s'", Name);
  const TRegValue* value = FindValue(*store, CurrentPath_, Name);
  if (!value || value->Data.empty()) return {};
  if (value->Type != static_cast<uint32_t>(TRegDataType::rdString) &&
      value->Type != static_cast<uint32_t>(TRegDataType::rdExpandString))
    throw RegError("Invalid data type for '%s'", Name);
  return TextOfBytes(value->Data);
}

void TRegistry::WriteValue(std::u16string_view Name, const TRegValue& Value) {
  // The store keeps a value a line: a name with a line break or another
  // control character could not be read back, so it is refused as key names are.
  if (std::any_of(Name.begin(), Name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }))
    throw RegError("Failed to set data for '%s'", Name);
  // Read afresh, so a change another program made since the open is kept.
  TRegStore* loaded = Impl_->Load();
  if (!loaded) throw RegError("Failed to set data for '%s'", Name);
  TRegStore& store = *loaded;
  const auto key = store.Keys.find(StoreKeyOf(CurrentPath_));
  if (key == store.Keys.end()) throw RegError("Failed to set data for '%s'", Name);
  auto& values = key->second.Values;
  auto it = values.begin();
  while (it != values.end() && !SameTextAscii(it->first, Name)) ++it;
  if (it == values.end()) it = values.emplace(std::u16string(Name), TRegValue()).first;
  it->second = Value;
  if (!Impl_->Save(store)) throw RegError("Failed to set data for '%s'", Name);
}

void TRegistry::WriteString(std::u16string_view Name, std::u16string_view Value) {
  WriteValue(Name, {static_cast<uint32_t>(TRegDataType::rdString), Utf16LeBytes(Value, true)});
}

void TRegistry::WriteExpandString(std::u16string_view Name, std::u16string_view Value) {
  WriteValue(Name, {static_cast<uint32_t>(TRegDataType::rdExpandString), Utf16LeBytes(Value, true)});
}

void TRegistry::WriteInteger(std::u16string_view Name, int32_t Value) {
  std::string bytes;
  const auto n = static_cast<uint32_t>(Value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(n >> (8 * i) & 0xFF));
  WriteValue(Name, {static_cast<uint32_t>(TRegDataType::rdInteger), bytes});
}

void TRegistry::WriteBinaryData(std::u16string_view Name, std::string_view Bytes) {
  WriteValue(Name, {static_cast<uint32_t>(TRegDataType::rdBinary), std::string(Bytes)});
}
