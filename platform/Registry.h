// The classes root of the registry. Keys are opened or created along a path,
// each holds typed values (the default value has the empty name), and a key
// that cannot be opened with full access cannot be opened at all. Where the
// system has no registry (Linux), Registry-store.cc keeps the classes root as
// one text file in the per-user data folder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileBytes.h"
#include "platform/RegistryText.h"

// The rules that may refuse a key full access beyond the store's own file
// rights (on a real registry, the keys' security). One set is in force at a
// time: by default every key is allowed; a test installs a stricter one.
class TRegistryAccess {
 public:
  virtual ~TRegistryAccess() = default;
  // Path is the key's path below the root, levels separated by "\".
  virtual bool AllowsFullAccess(const std::u16string& Path) = 0;
};

// Installs the rules in force and returns the ones they replace (null: back
// to the default).
std::unique_ptr<TRegistryAccess> SetRegistryAccess(std::unique_ptr<TRegistryAccess> access);
// Whether the rules in force allow the key at Path full access.
bool RegistryAccessAllows(const std::u16string& Path);

// Splits a key path ("\\" between levels) into its names, appended to names;
// false for an empty name in the middle or a control character, which no key
// name may hold.
bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string>& names);

// The full path of Key opened from current (from the root when Key starts
// with "\\"), its levels joined by "\\"; false when either is no valid path.
bool ResolveKeyPath(std::u16string_view current, std::u16string_view Key, std::u16string& path);

// The registry object of the program: a current key below the classes root,
// opened with full access. Every open and every write sees the store as the
// file holds it then (read again only when it changed), and every change
// replaces the file whole (new file, then rename).
class TRegistry {
 public:
  // The user's store: UserDataHome() + "quorvel/classes-root.reg".
  TRegistry();
  // The store-only parts: a store in the given file, and the files' names.
  explicit TRegistry(std::u16string StoreFile);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  static std::u16string DefaultStoreFile();
  const std::u16string& StoreFile() const;

  // Opens Key below the current key, or below the root when it starts with
  // "\"; several levels at once are separated by "\". With CanCreate every
  // missing level is created. False, with the current key unchanged, when
  // the key is missing and not created, or cannot be opened with full access.
  bool OpenKey(std::u16string_view Key, bool CanCreate);
  // Back to the root.
  void CloseKey();
  // Deletes Key (found as OpenKey finds it), its values with it, when no key
  // lies below it. False when it is missing, has keys below it, is the root,
  // or cannot be opened with full access or deleted.
  bool DeleteKey(std::u16string_view Key);
  // The current key's path below the root ("" for the root itself).
  const std::u16string& CurrentPath() const { return CurrentPath_; }

  bool ValueExists(std::u16string_view Name);
  // rdUnknown for a missing value and for types the program does not know.
  TRegDataType GetDataType(std::u16string_view Name);
  // A plain or expandable string as stored (references not expanded), up to
  // its first NUL; "" for a missing value or one holding no bytes. Raises
  // ERegistryError "Invalid data type for '%s'" for any other value holding
  // bytes, and "Failed to get data for '%s'" when the store cannot be read.
  std::u16string ReadString(std::u16string_view Name);
  // Write as the given type; raise "Failed to set data for '%s'" when the
  // store refuses the write.
  void WriteString(std::u16string_view Name, std::u16string_view Value);
  void WriteExpandString(std::u16string_view Name, std::u16string_view Value);
  void WriteInteger(std::u16string_view Name, int32_t Value);
  void WriteBinaryData(std::u16string_view Name, std::string_view Bytes);
  // Writes a value of any type number with raw bytes.
  void WriteValue(std::u16string_view Name, const TRegValue& Value);

 private:
  // The system's form of the classes root: the store's file and its last
  // reading, or the open key of the real registry.
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
  std::u16string CurrentPath_;
};
