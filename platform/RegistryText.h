// The classes root as data: its value kinds, values, keys and the whole
// store, and the text form in which a system without a registry keeps the
// store in a file (Registry-store.cc), with the two encodings of a string
// value's bytes that both need.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The registry's type numbers of the value kinds the program knows.
enum class TRegDataType : uint32_t {
  rdUnknown = 0,
  rdString = 1,
  rdExpandString = 2,
  rdBinary = 3,
  rdInteger = 4,
};

// One stored value: its type number (any, not only the known ones) and its
// bytes exactly as stored (strings as UTF-16 LE with their terminating NUL).
struct TRegValue {
  uint32_t Type = 0;
  std::string Data;
  bool operator==(const TRegValue&) const = default;
};

// A key below the classes root: its path as first written, and its values
// by name.
struct TRegKey {
  std::u16string Path;
  std::map<std::u16string, TRegValue> Values;
};

// The whole store in memory, keyed by the lower-case path (key names match
// without regard to case, as the registry's do).
struct TRegStore {
  std::map<std::u16string, TRegKey> Keys;
};

// The store's text: a header line, then each key as "[HKEY_CLASSES_ROOT\path]"
// followed by its values ("@=" for the default value, "\"name\"=" for others)
// as "\"text\"", "dword:0000002a", "hex:01,02" or "hex(N):..." for type N.
std::string FormatRegStore(const TRegStore& Store);
// Reads that text; false when it is not a store (damaged, or another file).
bool ParseRegStore(std::string_view Text, TRegStore& Store);

// The store's key for a path (key names match without regard to ASCII case).
std::u16string StoreKeyOf(std::u16string_view path);
// The key at path in the store, added (with path as its written form) when
// it is missing.
TRegKey& KeyAt(TRegStore& store, const std::u16string& path);

// A string value's bytes: text in UTF-16 LE, with its terminating NUL when
// withNul.
std::string Utf16LeBytes(std::u16string_view text, bool withNul);
// The text of string bytes up to the first NUL; a trailing odd byte is dropped.
std::u16string TextOfBytes(std::string_view bytes);
