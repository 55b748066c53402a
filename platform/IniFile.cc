#include "platform/IniFile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/Errors.h"
#include "common/FileBytes.h"
#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"

// The line ends the system's own profile functions write; either reads.
#ifdef _WIN32
constexpr std::u16string_view kLineEnd = u"\r\n";
#else
constexpr std::u16string_view kLineEnd = u"\n";
#endif

namespace {

// The lines of the file as they stand, and the encoding it is written in;
// an unreadable or missing file has no lines.
std::vector<std::u16string> ReadLines(const std::u16string& fileName, TTextEncoding& encoding) {
  std::vector<std::u16string> lines;
  encoding = TTextEncoding::Default;
  if (!FileExists(fileName)) return lines;
  std::string bytes;
  try {
    bytes = ReadFileBytes(fileName);
  } catch (const EFileOpenError&) {
    return lines;  // the profile functions read an unreadable file as empty
  }
  // Every line must survive a write of another key: a stray byte after a
  // UTF-8 mark is read as its Windows-1252 character, not dropped.
  size_t mark = 0;
  encoding = EncodingOfMark(bytes, mark);
  std::u16string text = DecodeText(bytes);
  // Further byte-order marks (a file saved again and again with one) are no
  // text of the first line: dropped, the first section's header reads as one.
  std::u16string_view rest(text);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(u'\uFEFF')));
  ForEachLine(rest, [&](std::u16string_view line) { lines.emplace_back(line); });
  return lines;
}

// The section name of a header line "[name]", or nullopt for any other line.
std::optional<std::u16string_view> SectionName(std::u16string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != u'[') return std::nullopt;
  line.remove_prefix(1);
  const size_t close = line.find(u']');
  if (close != std::u16string_view::npos) line = line.substr(0, close);
  return TrimBlanks(line);
}

// Splits a key line "key=value" into its trimmed key and raw value.
bool SplitKeyLine(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
  const size_t eq = line.find(u'=');
  if (eq == std::u16string_view::npos) return false;
  key = TrimBlanks(line.substr(0, eq));
  value = line.substr(eq + 1);
  return true;
}

// Where a key stands in the lines: its section's header, the line after the
// section's last key line, and the key's own line when it is there.
struct Location {
  std::optional<size_t> section, keyLine;
  size_t insertAt = 0;
};

Location Find(const std::vector<std::u16string>& lines, std::u16string_view section, std::u16string_view key) {
  Location at;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i])) {
      if (inSection) break;  // only the first section of that name counts
      inSection = SameTextAscii(*name, section);
      if (inSection) at.section = i, at.insertAt = i + 1;
      continue;
    }
    if (!inSection) continue;
    std::u16string_view k, v;
    if (SplitKeyLine(lines[i], k, v)) {
      at.insertAt = i + 1;
      if (SameTextAscii(k, key)) {
        at.keyLine = i;
        break;
      }
    }
  }
  return at;
}

}  // namespace

std::u16string TIniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view defaultValue) const {
  std::u16string_view value;
  const auto given = std::find_if(Overlay_.Values.rbegin(), Overlay_.Values.rend(),
                                  [&](const auto& v) { return SameTextAscii(v.first, key); });
  if (given != Overlay_.Values.rend() && SameTextAscii(Overlay_.Section, section)) {
    value = given->second;
  } else {
    const auto& lines = Lines();
    const Location at = Find(lines, section, key);
    if (!at.keyLine) return std::u16string(defaultValue);
    std::u16string_view k;
    SplitKeyLine(lines[*at.keyLine], k, value);
  }
  value = TrimBlanks(value);
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::u16string(value.substr(0, MaxValueLength - 1));
}

int32_t TIniFile::ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const {
  return TryStrToInt(ReadString(section, key, u"")).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

const std::vector<std::u16string>& TIniFile::Lines() const {
  // Read again only when the file changed since the last reading or
  // writing: every key sees the file as it is, and a large one is read once.
  TFileStamp stamp;
  if (!StampOf(FileName_, stamp)) stamp = {};
  if (!Lines_ || stamp != Stamp_) {
    Lines_ = ReadLines(FileName_, Encoding_);
    Stamp_ = stamp;
  }
  return *Lines_;
}

void TIniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  std::vector<std::u16string> lines = Lines();
  std::u16string keyLine(key);
  keyLine += u'=';
  // A line break in a value would start a line of its own and could forge
  // keys; a NUL would end the file's text. A value ends at a NUL, as the
  // system's profile functions take it.
  value = value.substr(0, value.find(u'\0'));
  for (char16_t c : value) keyLine += (c == u'\r' || c == u'\n') ? u' ' : c;

  const Location at = Find(lines, section, key);
  if (at.keyLine) {
    lines[*at.keyLine] = std::move(keyLine);
  } else if (at.section) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at.insertAt), std::move(keyLine));
  } else {
    std::u16string header(1, u'[');
    header.append(section).push_back(u']');
    lines.push_back(std::move(header));
    lines.push_back(std::move(keyLine));
  }
  std::u16string text;
  for (const auto& line : lines) text.append(line).append(kLineEnd);
  try {
    // Written back in the file's own encoding, so that every other line
    // keeps what it holds (a UTF-16 file may hold what UTF-8 cannot).
    WriteFileReplacing(FileName_, EncodeText(text, Encoding_));
  } catch (const EQuorvelError&) {
    throw ESettingsFileError("Unable to write to " + ToUtf8(FileName_));
  }
  Lines_ = std::move(lines);
  if (!StampOf(FileName_, Stamp_)) Lines_.reset();
}

void TIniFile::WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(std::u16string_view section, std::u16string_view key, bool value) {
  WriteString(section, key, value ? u"1" : u"0");
}
