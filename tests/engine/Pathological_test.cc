// Large hostile inputs, each converted whole: a path that grows faster than
// its input makes the case outlast its ctest time-out (far above what it
// takes), and a page that grows faster breaks the size bound. No timed
// assertion: the time-out is the check.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/FileBytes.h"
#include "common/VantrilStrings.h"
#include "engine/FileSet.h"
#include "engine/Quorvel.h"
#include "tests/TempDir.h"

namespace {

constexpr size_t kSize = size_t{1} << 20;  // each text's bytes

std::string Repeated(std::string_view unit, size_t size = kSize) {
  std::string text;
  text.reserve(size + unit.size());
  while (text.size() < size) text.append(unit);
  return text;
}

// Counts the page's bytes as they come.
class TCountingSink final : public TByteSink {
 public:
  void Write(std::string_view bytes) override { Bytes += bytes.size(); }
  size_t Bytes = 0;
};

struct TPathologicalText {
  const char* Name;
  std::function<std::string()> Text;
  // The most page bytes per text byte (UTF-16 pages, links and all; a first
  // line that is the whole text stands in the title and the heading).
  size_t MostPerByte;
};

const TPathologicalText kTexts[] = {
    {"NineSchemesBackToBack",
     [] { return Repeated("http://ahttps://bftp://cgopher://dtelnet://ewais://fnntp://gmailto:hfile://i"); }, 8},
    {"OneLongAddress", [] { return "http://a.org/" + Repeated("x"); }, 8},
    {"AddressesBackToBack", [] { return Repeated("http://a.b/"); }, 8},
    {"OpenParenthesesInAnAddress", [] { return "http://a.b/" + Repeated("("); }, 8},
    {"ClosingParenthesesAfterAnAddress", [] { return "http://a.b/x" + Repeated(")"); }, 8},
    {"EscapesOnly", [] { return Repeated("<&>\""); }, 24},
    {"EntitiesThatEndAddresses", [] { return "http://a.b/" + Repeated("&amp;&lt;&gt;&quot;"); }, 24},
    {"TabsOnOneLine", [] { return "title\n" + Repeated("\t"); }, 60},
    {"SpacesOnOneLine", [] { return "title\n" + Repeated(" "); }, 14},
    {"ManyTinyLines", [] { return Repeated("a\n"); }, 12},
    {"ManyEmptyLines", [] { return Repeated("\r\n"); }, 12},
    {"ManyParagraphBreaks", [] { return Repeated("a\n\n"); }, 12},
    {"ControlCharacters", [] { return Repeated("\x01\x0C\x1B\x7F"); }, 14},
    {"OneLineNoBreak", [] { return Repeated("abcdefgh"); }, 4},
};

class PathologicalText : public ::testing::TestWithParam<TPathologicalText> {
 protected:
  TTempDir Dir;
};

TEST_P(PathologicalText, ConvertsInLinearTimeIntoABoundedPage) {
  for (const char* settings : {"", "Format=1\nFirstLineTitle=0\n", "Preformat=1\n"}) {
    WriteBytes(Dir / "quorvel.Ini", std::string("[Options]\n") + settings);
    const TQuorvel quorvel(Dir.Dir());
    const std::string text = GetParam().Text();
    TCountingSink page;
    quorvel.ConvertTextToSink(text, page);
    EXPECT_GT(page.Bytes, text.size()) << settings;
    EXPECT_LE(page.Bytes, GetParam().MostPerByte * text.size() + 4096) << settings;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, PathologicalText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.Name); });

// A chain of folders two hundred deep, each with a text: every page is
// written beside its text, and the walk ends.
TEST(PathologicalTree, ADeepChainOfFoldersIsWalkedToItsEnd) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "prog");
  WriteBytes(dir / "prog/quorvel.Ini", "[Options]\n");
  Converter = std::make_unique<TQuorvel>(FromUtf8((dir / "prog/").string()));
  std::filesystem::path deepest = dir / "tree";
  for (int level = 0; level < 200; ++level) {
    deepest /= "d";
    std::filesystem::create_directories(deepest);
    WriteBytes(deepest / "t.txt", "text\n");
  }
  ConvertFiles(FromUtf8((dir / "tree").string()), FromUtf8((dir / "tree.html").string()));
  EXPECT_TRUE(std::filesystem::exists(deepest / "t.html"));
  Converter.reset();
}

}  // namespace
