// Text-file bytes to lines, and file names to text and back:
// - the streaming line reader gives the lines of decoding the whole file,
//   making NULs spaces and splitting it with the line list (and with the
//   plain splitting rule), and a line it gave stays readable while the next
//   one is read;
// - strict UTF-8 decoding agrees with the byte-by-byte decoder;
// - a name's bytes read as UTF-8 and written back are the same bytes, and
//   valid UTF-8 reads as its strict decoding;
// - the decoder's vector form, on every instruction set built and run here,
//   gives the portable form's units and stop, strict and with a table.
//
// Input: the whole of it is the file's bytes and the name's bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/Utf8Decode.h"
#include "common/VantrilStrings.h"
#include "common/VectorTargets.h"
#include "engine/Transforms.h"
#include "fuzz/FuzzSupport.h"
#include "tests/engine/PlainTransforms.h"

namespace {

std::string Lines(const std::vector<std::u16string>& lines) {
  std::string s;
  for (const auto& line : lines) s += "  \"" + Shown(line) + "\"\n";
  return s;
}

void CheckFileLines(std::string_view bytes) {
  std::u16string text = DecodeText(bytes);
  ControlsToSpaces(text);
  FUZZ_CHECK(text == PlainControlsToSpaces(DecodeText(bytes)), "bytes \"" + ShownBytes(bytes) + "\": controls");
  TLineList list;
  list.SetText(text);
  const std::vector<std::u16string> plain = PlainLines(text);
  FUZZ_CHECK(list.Lines == plain,
             "bytes \"" + ShownBytes(bytes) + "\"\nline list:\n" + Lines(list.Lines) + "plain rule:\n" + Lines(plain));

  std::vector<std::u16string> read;
  TTextFileLines reader(bytes);
  std::u16string_view previous;
  for (std::u16string_view line; reader.Next(line);) {
    FUZZ_CHECK(read.empty() || previous == read.back(), "bytes \"" + ShownBytes(bytes) + "\": line " +
                                                            std::to_string(read.size()) + " changed to \"" +
                                                            Shown(previous) + "\" while the next was read");
    read.emplace_back(line);
    previous = line;
  }
  FUZZ_CHECK(read == list.Lines, "bytes \"" + ShownBytes(bytes) + "\"\nread line by line:\n" + Lines(read) +
                                     "decoded, then split:\n" + Lines(list.Lines));

  // With tabs expanded, each line as the plain rule expands it.
  std::vector<std::u16string> expanded, plainExpanded;
  TTextFileLines tabs(bytes, true);
  for (std::u16string_view line; tabs.Next(line);) expanded.emplace_back(line);
  for (const std::u16string& line : list.Lines) plainExpanded.push_back(PlainExpandTabs(line));
  FUZZ_CHECK(expanded == plainExpanded, "bytes \"" + ShownBytes(bytes) + "\"\ntabs expanded:\n" + Lines(expanded) +
                                            "plain rule:\n" + Lines(plainExpanded));
}

void CheckUtf8(std::string_view bytes) {
  const auto strict = DecodeUtf8Strict(bytes);
  const auto plain = PlainDecodeUtf8(bytes);
  FUZZ_CHECK(strict == plain, "bytes \"" + ShownBytes(bytes) + "\": strict decoding " +
                                  (strict ? InQuotes(Shown(*strict)) : "refused") + ", byte by byte " +
                                  (plain ? InQuotes(Shown(*plain)) : "refused"));
  FUZZ_CHECK(IsStrictUtf8(bytes) == plain.has_value(), "bytes \"" + ShownBytes(bytes) + "\"");

  const std::u16string name = FromUtf8(bytes);
  FUZZ_CHECK(ToUtf8(name) == bytes, "bytes \"" + ShownBytes(bytes) + "\" came back as \"" + ShownBytes(ToUtf8(name)) +
                                        "\" through \"" + Shown(name) + "\"");
  if (plain) FUZZ_CHECK(name == *plain, "bytes \"" + ShownBytes(bytes) + "\" read as \"" + Shown(name) + "\"");
}

std::u16string Decoded(TUtf8Decoded (*decode)(std::string_view, char16_t*, const char16_t*), std::string_view bytes,
                       const char16_t* table, size_t& read) {
  std::u16string out(bytes.size(), u'\0');
  const TUtf8Decoded d = decode(bytes, out.data(), table);
  out.resize(static_cast<size_t>(d.End - out.data()));
  read = d.Read;
  return out;
}

void CheckVectorDecoding(std::string_view bytes) {
  static const std::vector<std::string> targets = VectorTargetNames();
  static char16_t table[128];
  for (int k = 0; k < 128; ++k) table[k] = static_cast<char16_t>(0xE000 + k);
  for (const char16_t* highBytes : {static_cast<const char16_t*>(nullptr), static_cast<const char16_t*>(table)}) {
    size_t portableRead = 0;
    const std::u16string portable = Decoded(DecodeUtf8UnitsScalar, bytes, highBytes, portableRead);
    for (const std::string& target : targets) {
      UseVectorTarget(target);
      size_t read = 0;
      const std::u16string vector = Decoded(DecodeUtf8Units, bytes, highBytes, read);
      FUZZ_CHECK(vector == portable && read == portableRead,
                 "bytes \"" + ShownBytes(bytes) + "\" on " + target + (highBytes ? " with a table" : " strict") +
                     ": \"" + Shown(vector) + "\" to " + std::to_string(read) + ", portable \"" + Shown(portable) +
                     "\" to " + std::to_string(portableRead));
    }
    UseVectorTarget("");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckFileLines(bytes);
  CheckUtf8(bytes);
  CheckVectorDecoding(bytes);
  return 0;
}
