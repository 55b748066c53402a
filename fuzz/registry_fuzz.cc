// The registry store's text form, both ways:
// - a text that parses, formatted and parsed again, gives the same keys and
//   values, and formatting that again gives the same text;
// - a store built the way the registry object builds one (key paths of
//   and value names without control characters, any types and bytes)
//   formats into a text that parses back into the same store.
//
// Input: the whole of it is the text; the same bytes also build the store,
// as records: a byte whose low bit picks a key (a length byte and the path,
// read as UTF-8) or a value in the last key (a length byte and the name, a
// type byte, a length byte and the bytes).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/VantrilStrings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"

namespace {

std::string Described(const TRegStore& store) {
  std::string s;
  char hex[8];
  for (const auto& [lower, key] : store.Keys) {
    s += "  [" + Shown(lower) + "] as \"" + Shown(key.Path) + "\"\n";
    for (const auto& [name, value] : key.Values) {
      s += "    \"" + Shown(name) + "\" type " + std::to_string(value.Type) + ":";
      for (char c : value.Data) {
        std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
        s += hex;
      }
      s += "\n";
    }
  }
  return s;
}

bool SameStore(const TRegStore& a, const TRegStore& b) {
  if (a.Keys.size() != b.Keys.size()) return false;
  for (auto i = a.Keys.begin(), j = b.Keys.begin(); i != a.Keys.end(); ++i, ++j)
    if (i->first != j->first || i->second.Path != j->second.Path || i->second.Values != j->second.Values) return false;
  return true;
}

// Formats the store, parses the text and checks that the same store and,
// formatted again, the same text come back.
void CheckRoundTrip(const TRegStore& store, const std::string& origin) {
  const std::string text = FormatRegStore(store);
  TRegStore again;
  FUZZ_CHECK(ParseRegStore(text, again), origin + "formatted:\n" + ShownBytes(text) + "\nwhich does not parse");
  FUZZ_CHECK(SameStore(store, again), origin + "formatted:\n" + ShownBytes(text) + "\nparsed back:\n" +
                                          Described(again) + "instead of:\n" + Described(store));
  FUZZ_CHECK(FormatRegStore(again) == text,
             origin + "formatted:\n" + ShownBytes(text) + "\nthen:\n" + ShownBytes(FormatRegStore(again)));
}

// A key path the registry object opens: names without control characters
// joined by "\"; the empty path is the root.
bool IsKeyPath(std::u16string_view path) {
  if (path.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(path.find(u'\\', start), path.size());
    if (end == start) return false;
    for (size_t i = start; i < end; ++i)
      if (path[i] < 0x20 || path[i] == 0x7F) return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

TRegStore BuiltStore(TFuzzInput& input) {
  TRegStore store;
  TRegKey* key = nullptr;
  for (int record = 0; record < 64 && !input.AtEnd(); ++record) {
    const uint8_t kind = input.Byte();
    if (kind & 1) {
      const std::u16string path = FromUtf8(input.Bytes(input.Byte()));
      if (!IsKeyPath(path)) continue;
      auto [it, added] = store.Keys.try_emplace(LowerAscii(path));
      if (added) it->second.Path = path;
      key = &it->second;
    } else if (key) {
      // The registry object refuses value names with control characters,
      // as the text keeps one value a line.
      std::string nameBytes(input.Bytes(input.Byte()));
      std::erase_if(nameBytes, [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; });
      const std::u16string name = FromUtf8(nameBytes);
      const uint8_t type = input.Byte();
      // Small numbers are the known types; the others any 32-bit number.
      TRegValue value{type < 8 ? type : type * 0x01010101u, std::string(input.Bytes(input.Byte()))};
      // Names match without regard to case: a write replaces the value of that name.
      auto it = key->Values.begin();
      while (it != key->Values.end() && !SameTextAscii(it->first, name)) ++it;
      if (it == key->Values.end())
        key->Values.emplace(name, std::move(value));
      else
        it->second = std::move(value);
    }
  }
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TRegStore parsed;
  if (ParseRegStore(text, parsed)) CheckRoundTrip(parsed, "text:\n" + ShownBytes(text) + "\n");

  TFuzzInput input(data, size);
  const TRegStore built = BuiltStore(input);
  CheckRoundTrip(built, "store:\n" + Described(built));
  return 0;
}
