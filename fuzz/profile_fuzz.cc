// The profile file: a write changes only its own key. The input's file is
// read key by key (names found by a plain reading of its lines), one key is
// written, and then every other key reads as before and the written key
// reads back its value, through the same object and through a fresh one.
//
// Input: a byte whose low bit picks the written key from the file's own
// keys (the next byte says which) instead of the names that follow; a
// length byte and the section; a length byte and the key; a two-byte length
// and the value (each read as the default code page, without line breaks;
// the names without NULs); the rest is the file's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/IniFile.h"
#include "tests/engine/PlainTransforms.h"

namespace {

struct TKeyName {
  std::u16string Section, Key;
};

// The section and key names the text holds: a line "[name]" (blanks around
// it and the name, the "]" and what follows it dropped) starts a section,
// and a line "key=value" in one names a key (blanks around it dropped).
// Byte-order marks before the first line are passed over.
void AddKeyNames(std::u16string text, std::vector<TKeyName>& names) {
  const size_t start = text.find_first_not_of(u'\uFEFF');
  text.erase(0, start == std::u16string::npos ? text.size() : start);
  std::u16string section;
  bool inSection = false;
  for (const std::u16string& raw : PlainLines(text)) {
    const std::u16string_view line = TrimBlanks(raw);
    if (!line.empty() && line.front() == u'[') {
      const std::u16string_view inner = line.substr(1);
      section = TrimBlanks(inner.substr(0, inner.find(u']')));
      inSection = true;
    } else if (const size_t eq = line.find(u'='); inSection && eq != std::u16string_view::npos) {
      names.push_back({section, std::u16string(TrimBlanks(line.substr(0, eq)))});
    }
  }
}

// The names of the file's text.
std::vector<TKeyName> KeyNames(std::string_view bytes) {
  std::vector<TKeyName> names;
  AddKeyNames(DecodeText(bytes), names);
  return names;
}

// Text from the input without the units a value or name line cannot hold.
std::u16string LineText(std::string_view bytes, std::u16string_view refused, bool keepNuls = false) {
  std::u16string text = DecodeDefaultCodePage(bytes);
  std::erase_if(text, [&](char16_t c) {
    return c == u'\r' || c == u'\n' || (c == u'\0' && !keepNuls) || refused.find(c) != refused.npos;
  });
  return text;
}

// What a written value reads back as: cut at a NUL, blanks around it and one
// pair of enclosing quotation marks dropped, cut to the longest value.
std::u16string ReadBackForm(std::u16string_view value) {
  value = TrimBlanks(value.substr(0, value.find(u'\0')));
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::u16string(value.substr(0, TIniFile::MaxValueLength - 1));
}

const std::string& ProfilePath() {
  static const std::string path = [] {
    static const std::string made = MakeTempFolder("quorvel-profile-fuzz");
    std::atexit([] {
      std::remove((made + "/settings.ini").c_str());
      rmdir(made.c_str());
    });
    return made + "/settings.ini";
  }();
  return path;
}

// The default every read gets: no value of the file can hold a NUL.
constexpr std::u16string_view kMissing(u"\0missing", 8);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  TFuzzInput input(data, size);
  const uint8_t choice = input.Byte(), index = input.Byte();
  std::u16string section(TrimBlanks(LineText(input.Bytes(input.Byte()), u"]")));
  std::u16string key(TrimBlanks(LineText(input.Bytes(input.Byte()), u"=")));
  // A key line that starts with "[" would be a section's header.
  key.erase(0, std::min(key.find_first_not_of(u"[ \t"), key.size()));
  const std::u16string value = LineText(input.Bytes(input.Length16()), u"", true);
  const std::string_view bytes = input.Rest();

  const std::vector<TKeyName> names = KeyNames(bytes);
  if ((choice & 1) && !names.empty()) {
    section = names[index % names.size()].Section;
    key = names[index % names.size()].Key;
  }

  const std::string& path = ProfilePath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
  } else {
    std::abort();
  }
  const std::u16string fileName = FromUtf8(path);
  TIniFile ini(fileName);
  std::vector<std::u16string> before;
  for (const TKeyName& n : names) before.push_back(ini.ReadString(n.Section, n.Key, kMissing));

  ini.WriteString(section, key, value);

  const std::string about = "file \"" + ShownBytes(bytes) + "\", written [" + Shown(section) + "] \"" + Shown(key) +
                            "\" = \"" + Shown(value) + "\"";
  const TIniFile fresh(fileName);
  const std::u16string expected = ReadBackForm(value);
  const std::u16string back = ini.ReadString(section, key, kMissing),
                       freshBack = fresh.ReadString(section, key, kMissing);
  FUZZ_CHECK(back == expected, about + "\nreads back \"" + Shown(back) + "\"");
  FUZZ_CHECK(freshBack == expected, about + "\nreads back from the file \"" + Shown(freshBack) + "\"");
  for (size_t i = 0; i < names.size(); ++i) {
    const TKeyName& n = names[i];
    if (SameTextAscii(n.Section, section) && SameTextAscii(n.Key, key)) continue;
    const std::u16string now = ini.ReadString(n.Section, n.Key, kMissing);
    const std::u16string fromFile = fresh.ReadString(n.Section, n.Key, kMissing);
    const std::string which = "\n[" + Shown(n.Section) + "] \"" + Shown(n.Key) + "\" read \"" + Shown(before[i]) + "\"";
    FUZZ_CHECK(now == before[i], about + which + ", then \"" + Shown(now) + "\"");
    FUZZ_CHECK(fromFile == before[i], about + which + ", then from the file \"" + Shown(fromFile) + "\"");
  }
  return 0;
}
