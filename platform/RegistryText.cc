// The text form of the classes-root store and the encodings of its values.
#include "platform/RegistryText.h"

#include <cstdio>
#include <vector>

#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"

namespace {

// ParseRegStore rejects any text whose first line, after joining, is not exactly this;
// FormatRegStore always writes it first.
constexpr std::string_view StoreHeader = "Quorvel Registry 1";
// ParseKeyPath matches this prefix without regard to ASCII case; FormatRegStore always writes it
// as spelled here.
constexpr std::u16string_view RootName = u"HKEY_CLASSES_ROOT";

// --- Writing the text form -------------------------------------------------

std::string Quoted(std::u16string_view text) {
  // Only backslash and quote are escaped, the exact pair ParseQuoted accepts, so a"b is written as
  // "a\"b" and reads back the same.
  std::string out = "\"";
  for (char c : ToUtf8(text)) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// A string value reads as a quoted text only when that text gives back the
// same bytes: one terminating NUL, no line breaks or other control characters.
bool FitsQuoted(const TRegValue& value, std::u16string& text) {
  const std::string& d = value.Data;
  // The bytes must be whole UTF-16 units ending in one zero unit: "a" stored as 61 00 00 00
  // passes, while a string with no terminating NUL falls through to "hex(1):".
  if (d.size() < 2 || d.size() % 2 != 0 || d[d.size() - 1] != 0 || d[d.size() - 2] != 0) return false;
  text = TextOfBytes(d);
  // TextOfBytes stops at the first NUL, so a string holding a NUL before its end fails here and is
  // kept as hex.
  if (Utf16LeBytes(text, true) != d) return false;
  for (char16_t c : text)
    if (c < 0x20 || c == 0x7F) return false;
  // The file holds UTF-8, so text that does not come back unchanged through UTF-8 is kept as hex
  // instead.
  return FromUtf8(ToUtf8(text)) == text;
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  char digits[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Two hex digits plus the terminating NUL fill the four chars.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
    if (i) out.push_back(',');
    out += digits;
  }
  return out;
}

std::string FormatValue(const TRegValue& value) {
  std::u16string text;
  if (value.Type == static_cast<uint32_t>(TRegDataType::rdString) && FitsQuoted(value, text)) return Quoted(text);
  if (value.Type == static_cast<uint32_t>(TRegDataType::rdInteger) && value.Data.size() == 4) {
    uint32_t n = 0;
    // The bytes are little-endian: 2a 00 00 00 gives n = 0x2a, written "dword:0000002a"; an
    // integer whose data is not four bytes falls through to "hex(4):".
    for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(value.Data[static_cast<size_t>(i)]);
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", n);
    return digits;
  }
  if (value.Type == static_cast<uint32_t>(TRegDataType::rdBinary)) return "hex:" + HexBytes(value.Data);
  char prefix[32];
  // Every other type, and a string or integer that did not fit its short form, keeps its type
  // number in hex, so the value reads back with the same type and bytes.
  std::snprintf(prefix, sizeof prefix, "hex(%x):", value.Type);
  return prefix + HexBytes(value.Data);
}

// --- Reading the text form -------------------------------------------------

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text at the start of s; rest is what follows the closing quote.
bool ParseQuoted(std::string_view s, std::u16string& text, std::string_view& rest) {
  if (s.empty() || s[0] != '"') return false;
  std::string raw;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '"') {
      // Only escaped bytes were removed, so raw is the text's UTF-8 as Quoted wrote it.
      text = FromUtf8(raw);
      rest = s.substr(i + 1);
      return true;
    }
    if (s[i] == '\\') {
      // A backslash must escape another backslash or a quote; one at the end of the line, or
      // before any other character, fails the parse.
      if (++i == s.size() || (s[i] != '\\' && s[i] != '"')) return false;
    }
    raw.push_back(s[i]);
  }
  return false;
}

bool ParseHexList(std::string_view s, std::string& bytes) {
  bytes.clear();
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  };
  skipBlanks();
  // "hex:" with nothing after it is a value with no bytes, as HexBytes writes for empty data.
  if (i == s.size()) return true;
  for (;;) {
    skipBlanks();
    // Each byte takes exactly two digits: "1" fails, and "123" reads 12 and then fails at the 3,
    // which is no comma.
    if (i + 2 > s.size() || HexDigit(s[i]) < 0 || HexDigit(s[i + 1]) < 0) return false;
    bytes.push_back(static_cast<char>(HexDigit(s[i]) << 4 | HexDigit(s[i + 1])));
    i += 2;
    skipBlanks();
    if (i == s.size()) return true;
    // After a comma another byte must follow, so a trailing comma fails at the digit check.
    if (s[i++] != ',') return false;
  }
}

bool ParseValue(std::string_view s, TRegValue& value) {
  std::u16string text;
  std::string_view rest;
  if (ParseQuoted(s, text, rest)) {
    // Anything after the closing quote, even a blank, makes the line no value.
    if (!rest.empty()) return false;
    value = {static_cast<uint32_t>(TRegDataType::rdString), Utf16LeBytes(text, true)};
    return true;
  }
  if (s.starts_with("dword:")) {
    const std::string_view digits = s.substr(6);
    // At most eight digits, so n always fits 32 bits without losing high digits.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t n = 0;
    for (char c : digits) {
      if (HexDigit(c) < 0) return false;
      n = n << 4 | static_cast<uint32_t>(HexDigit(c));
    }
    value.Type = static_cast<uint32_t>(TRegDataType::rdInteger);
    value.Data.clear();
    for (int i = 0; i < 4; ++i) value.Data.push_back(static_cast<char>(n >> (8 * i) & 0xFF));
    return true;
  }
  if (s.starts_with("hex:")) {
    value.Type = static_cast<uint32_t>(TRegDataType::rdBinary);
    return ParseHexList(s.substr(4), value.Data);
  }
  if (s.starts_with("hex(")) {
    const size_t close = s.find("):");
    // close == 4 is "hex():" with no digits; past 12 means more than eight digits, which would
    // overflow the type number.
    if (close == std::string_view::npos || close == 4 || close > 12) return false;
    uint32_t type = 0;
    for (char c : s.substr(4, close - 4)) {
      if (HexDigit(c) < 0) return false;
      type = type << 4 | static_cast<uint32_t>(HexDigit(c));
    }
    value.Type = type;
    return ParseHexList(s.substr(close + 2), value.Data);
  }
  return false;
}

// The key's path below the root from a bracketed header; false for another root.
bool ParseKeyPath(std::string_view inner, std::u16string& path) {
  const std::u16string full = FromUtf8(inner);
  if (!SameTextAscii(std::u16string_view(full).substr(0, RootName.size()), RootName)) return false;
  if (full.size() == RootName.size()) {
    path.clear();
    return true;
  }
  if (full[RootName.size()] != u'\\') return false;
  path = full.substr(RootName.size() + 1);
  // Rejects an empty path after the backslash, a trailing backslash and an empty level in the
  // middle, the cases SplitKeyPath also refuses.
  return !path.empty() && path.back() != u'\\' && path.find(u"\\\\") == std::u16string::npos;
}

}  // namespace

std::string FormatRegStore(const TRegStore& Store) {
  std::string text(StoreHeader);
  text += "\n";
  // Keys come out in the order of their lower-case map keys, but each header shows the path as
  // first written.
  for (const auto& [lower, key] : Store.Keys) {
    text += "\n[";
    text += ToUtf8(RootName);
    if (!key.Path.empty()) {
      text.push_back('\\');
      text += ToUtf8(key.Path);
    }
    text += "]\n";
    for (const auto& [name, value] : key.Values) {
      text += name.empty() ? std::string("@") : Quoted(name);
      text.push_back('=');
      text += FormatValue(value);
      text.push_back('\n');
    }
  }
  return text;
}

bool ParseRegStore(std::string_view Text, TRegStore& Store) {
  // The store is cleared first, so after a false return it holds only what was read before the
  // failure; empty text is an empty store.
  Store = {};
  if (Text.empty()) return true;
  // A UTF-8 byte-order mark, as an editor may add, is skipped.
  if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
  // Lines, with a trailing "\" joining the next one as the registry's export does.
  std::vector<std::string> lines;
  bool joining = false;
  for (size_t start = 0; start < Text.size();) {
    size_t end = Text.find('\n', start);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = end + 1;
    if (joining) {
      while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
      lines.back() += line;
    } else {
      lines.emplace_back(line);
    }
    // Only a hex value line ending in a backslash continues, so a quoted string ending in a
    // backslash is never joined with the next line.
    joining = !lines.back().empty() && lines.back().back() == '\\' && lines.back().find("=hex") != std::string::npos;
    if (joining) lines.back().pop_back();
  }
  if (lines.empty() || lines[0] != StoreHeader) return false;

  TRegKey* key = nullptr;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // Blank lines and lines starting with ";" are skipped.
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return false;
      std::u16string path;
      if (!ParseKeyPath(line.substr(1, line.size() - 2), path)) return false;
      // A key named again, in any case, goes on filling the same key, keeping its first written
      // path.
      key = &KeyAt(Store, path);
      continue;
    }
    // A value line before any key header makes the text no store.
    if (!key) return false;
    std::u16string name;
    std::string_view rest;
    if (line[0] == '@') {
      rest = line.substr(1);
    } else if (!ParseQuoted(line, name, rest)) {
      return false;
    }
    if (rest.empty() || rest[0] != '=') return false;
    TRegValue value;
    if (!ParseValue(rest.substr(1), value)) return false;
    // A name given twice in one key keeps its last value.
    key->Values[name] = std::move(value);
  }
  return true;
}

std::string Utf16LeBytes(std::u16string_view text, bool withNul) {
  std::string bytes;
  AppendUtf16LE(bytes, text);
  if (withNul) bytes.append(2, '\0');
  return bytes;
}

std::u16string TextOfBytes(std::string_view bytes) {
  std::u16string text;
  // The bound i + 1 < size drops a trailing odd byte; the loop ends at the first zero unit.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t c =
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::u16string StoreKeyOf(std::u16string_view path) { return LowerAscii(path); }

TRegKey& KeyAt(TRegStore& store, const std::u16string& path) {
  // try_emplace leaves an existing key untouched, so its path keeps the form first added.
  auto [it, added] = store.Keys.try_emplace(StoreKeyOf(path));
  if (added) it->second.Path = path;
  return it->second;
}
