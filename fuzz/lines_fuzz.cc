// Text-file bytes to lines, and file names to text and back:
// - the streaming line reader gives the lines of decoding the whole file,
//   making NULs spaces and splitting it with the line list (and with the
//   plain splitting rule), and a line it gave stays readable while the next
//   one is read;
// - strict UTF-8 decoding agrees with the byte-by-byte decoder;
// - a name's bytes read as UTF-8 and written back are the same bytes, and
//   valid UTF-8 reads as its strict decoding.
//
// Input: the whole of it is the file's bytes and the name's bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"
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
  NulsToSpaces(text);
  TLineList list;
  list.SetText(text);
  const std::vector<std::u16string> plain = PlainLines(text);
  FUZZ_CHECK(list.Lines == plain, "bytes \"" + ShownBytes(bytes) + "\"\nline list:\n" + Lines(list.Lines) +
                                      "plain rule:\n" + Lines(plain));

  std::vector<std::u16string> read;
  TTextFileLines reader(bytes);
  std::u16string_view previous;
  for (std::u16string_view line; reader.Next(line);) {
    FUZZ_CHECK(read.empty() || previous == read.back(),
               "bytes \"" + ShownBytes(bytes) + "\": line " + std::to_string(read.size()) + " changed to \"" +
                   Shown(previous) + "\" while the next was read");
    read.emplace_back(line);
    previous = line;
  }
  FUZZ_CHECK(read == list.Lines, "bytes \"" + ShownBytes(bytes) + "\"\nread line by line:\n" + Lines(read) +
                                     "decoded, then split:\n" + Lines(list.Lines));
}

void CheckUtf8(std::string_view bytes) {
  const auto strict = DecodeUtf8Strict(bytes);
  const auto plain = PlainDecodeUtf8(bytes);
  FUZZ_CHECK(strict == plain, "bytes \"" + ShownBytes(bytes) + "\": strict decoding " +
                                  (strict ? "\"" + Shown(*strict) + "\"" : "refused") + ", byte by byte " +
                                  (plain ? "\"" + Shown(*plain) + "\"" : "refused"));
  FUZZ_CHECK(IsStrictUtf8(bytes) == plain.has_value(), "bytes \"" + ShownBytes(bytes) + "\"");

  const std::u16string name = FromUtf8(bytes);
  FUZZ_CHECK(ToUtf8(name) == bytes, "bytes \"" + ShownBytes(bytes) + "\" came back as \"" +
                                        ShownBytes(ToUtf8(name)) + "\" through \"" + Shown(name) + "\"");
  if (plain) FUZZ_CHECK(name == *plain, "bytes \"" + ShownBytes(bytes) + "\" read as \"" + Shown(name) + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckFileLines(bytes);
  CheckUtf8(bytes);
  return 0;
}
