// The body rendered in chunks on several threads against the body rendered
// in one piece: the same page, byte for byte, for texts whose lines meet the
// cuts in every way, under every option mode, in both page encodings.
#include "engine/ChunkedBody.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/VectorTargets.h"
#include "tests/TempDir.h"
#include "tests/engine/ConverterTest.h"

namespace {

// Sets the chunking for the scope of a test and puts the default back.
struct TChunkingScope {
  explicit TChunkingScope(const TChunking& chunking) { Chunking() = chunking; }
  ~TChunkingScope() { Chunking() = TChunking(); }
};

// Chunks of chunkBytes, and first lines longer than a few chunks read again
// in pieces.
TChunking Forced(size_t chunkBytes, unsigned workers) {
  return TChunking{.MinTextBytes = 0, .ChunkBytes = chunkBytes, .Workers = workers, .FirstLineBytes = 3 * chunkBytes};
}
// The text read whole and rendered in one piece.
const TChunking kWhole{.Whole = true};

TEST(FindChunkEnd, CutsAtTheLastPlaceThatPartsNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t from;
    bool lookahead;
    TChunkEnd end;
  };
  const Case cases[] = {
      {"the last line start", "a\nb\nc", 0, false, {4, false}},
      {"never between CR and LF", "a\r\nb\r", 0, false, {3, false}},
      {"a lone CR", "a\rb", 0, false, {2, false}},
      {"not at the very end", "a\nb\n", 0, false, {2, false}},
      {"after from only", "a\nb\nc", 3, false, {4, false}},
      {"no place after from", "a\nb\nc", 4, false, {}},
      {"blank lines may start a chunk without lookahead", "a\n\n \n", 0, false, {3, false}},
      {"with lookahead, not a blank line", "a\nb\n\n \n\t\n", 0, true, {2, false}},
      {"nor one blank as far as the bytes go", "a\nb\n  ", 0, true, {2, false}},
      {"NUL, controls and DEL are blank", std::string("a\nb\n\0\f\x7F\n", 8), 0, true, {2, false}},
      {"high bytes are not", "a\n\xA0\n", 0, true, {2, false}},
      {"inside the last line after a single space", "ab cd", 0, false, {3, true}},
      {"the last such space", "ab cd ef", 0, true, {6, true}},
      {"not in a run of spaces", "ab  cd", 0, false, {}},
      {"nor next to a tab or a control", "ab \tcd\t b", 0, false, {}},
      {"nor at either end", " ab ", 0, false, {}},
      {"a line start before a space", "ab cd\nef", 0, false, {6, false}},
      {"a space when the line starts are blank", "a b\n\n  \n", 0, true, {2, true}},
      {"UTF-8 around a space", "\xC3\xA9 \xE2\x82\xAC", 0, false, {3, true}},
      {"nothing in a long word", "abcdefgh", 0, false, {}},
      {"nothing in an empty chunk", "", 0, false, {}},
  };
  for (const auto& c : cases) {
    const TChunkEnd end = FindChunkEnd(c.bytes, c.from, c.lookahead);
    EXPECT_EQ(end.At, c.end.At) << c.name;
    EXPECT_EQ(end.InsideLine, c.end.InsideLine) << c.name;
  }
}

// The settings of the option modes; the template holds its placeholder twice, or once.
const char* const kModes[] = {
    "",
    "Format=1\n",
    "Format=1\nFirstLineTitle=0\n",
    "FirstLineTitle=0\n",
    "Format=2\n",
    "Format=3\nFirstLineTitle=0\n",
    "Preformat=1\n",
    "Preformat=1\nFirstLineTitle=0\nFormat=1\n",
    "LinksInNewWindow=1\nUpperCaseTags=0\n",
    "Colors=1\nDefaultFont=0\nQuorvelHyperlink=0\n",
    "ConversionMacro=%B%\nTEMPLATE",
    "ConversionMacro=%B%\nFormat=1\nDefaultFont=0\nTEMPLATE",
    "ConversionMacro=%B%\nDefaultFont=0\nONCE",
};

// The settings of the two page encodings.
const char* const kEncodings[] = {"", "PageEncoding=UTF-8\n"};

class ChunkedConversion : public ConverterTest {
 protected:
  void Mode(std::string mode, const char* encoding = "") {
    WriteBytes(Dir / "t.html", "<html>\n%B%<hr>%B% \xC3\xA9\n</html>");
    // The placeholder once: the body streams into the page.
    WriteBytes(Dir / "once.html", "<html>\n<p>%B%</p>\n</html>");
    if (const size_t at = mode.find("TEMPLATE"); at != std::string::npos)
      mode.replace(at, 8, "TemplateFileName=" + (Dir / "t.html").string() + "\n");
    if (const size_t at = mode.find("ONCE"); at != std::string::npos)
      mode.replace(at, 4, "TemplateFileName=" + (Dir / "once.html").string() + "\n");
    Mode_ = mode;
    Settings(mode + encoding);
  }
  // The page's bytes; empty when none was written.
  std::string Page(std::string_view text, const TChunking& chunking) {
    TChunkingScope scope(chunking);
    WriteBytes(Dir / "in.txt", text);
    std::filesystem::remove(Dir / "out.html");
    Quorvel->ConvertTextFileToHtmlFile(Dir.U("in.txt"), Dir.U("out.html"));
    return std::filesystem::exists(Dir / "out.html") ? ReadBytes(Dir / "out.html") : std::string();
  }
  // Checks the chunked pages of text against the page in one piece, in
  // each encoding, and the two encodings' pages against each other.
  void ExpectSamePages(std::string_view text, const std::string& about) {
    std::string wholes[std::size(kEncodings)];
    for (size_t e = 0; e < std::size(kEncodings); ++e) {
      Settings(Mode_ + kEncodings[e]);
      const std::string whole = wholes[e] = Page(text, kWhole);
      for (size_t chunkBytes : {1, 2, 3, 7})
        for (unsigned workers : {1u, 2u, 3u})
          ASSERT_EQ(Page(text, Forced(chunkBytes, workers)), whole)
              << about << ", " << kEncodings[e] << "chunks of " << chunkBytes << " bytes, " << workers << " workers";
    }
    ASSERT_EQ(wholes[0].empty(), wholes[1].empty()) << about;
    if (!wholes[0].empty()) {
      ASSERT_EQ(PageText(wholes[1]), PageText(wholes[0])) << about;
    }
  }

  // Random texts of pieces, in random modes, chunked against whole.
  void RandomTexts(const std::vector<std::string>& pieces, const std::string& target);

  std::string Mode_;
};

TEST_F(ChunkedConversion, PagesEqualThoseInOnePiece) {
  std::string longLine = "T\n";
  for (int k = 0; k < 200; ++k) longLine += "word http://x.org/a  b <&> ";
  // Lines that go to the file in several pieces, cut inside surrogate pairs.
  std::string longPairs = "T\n";
  for (int line = 0; line < 3; ++line) {
    longPairs += "x";
    for (int k = 0; k < 50000; ++k) longPairs += "\xF0\x9F\x98\x80";
    longPairs += "\n";
  }
  const std::string texts[] = {
      "T\r\na\r\nb\r\n\r\nc\r\n",
      "T\ra\rb\r\rc\r",
      "T\n\r\na\r\r\nb\n\rc\r\n\r\n",
      "T\n\n\n\na\n\n\nb\n \n\t\nc\n\n",
      "T\n\npara one\nline two\n\npara two\nx\n\n\n\ny",
      "\n\na\n\nb",
      "T\n\xC3\xA9\xC3\xA9\n\xE2\x82\xAC\xF0\x9F\x98\x80 x\n\xC3\n\xA9 y\n\xF0\x9F\n\x98\x80",
      "T\n\xFF\xFE\n\x80\x81\n\xED\xA0\x80\n\xA0\n",
      std::string("T\n\0\na\0b\n\0\0\n c\0", 14),
      "T\na\nb",
      longLine,
      longLine.substr(2) + "\nnext\n\nlast",
      // A first line read again in pieces: tabs, spaces and addresses.
      "\t a\tb  http://x.org/p(q)  \xC3\xA9\tc <&> mailto:m@n.\r\n\r\nnext",
      "  lead\tand http://only.one.line  ",
      longPairs,
      "T\nhttp://a.org\nmailto:x@y\n  ftp://b  c\n<http://d>\n",
      "\xEF\xBB\xBF"
      "T\n\xEF\xBB\xBF"
      "a\n\xEF\xBB\xBF\nb",
      "T\n\xFF\xFE"
      "a\nb\n\xFE\xFF\nc",
      std::string("\xFF\xFE"
                  "T\0\n\0a\0\r\0\n\0b\0",
                  14),
      std::string("\xFF\xFET\0\n\0\x00\xD8\n\0\x3D\xD8\x00\xDE\n\0\x00\xDC", 18),  // lone surrogates, a pair
      "\n\n \n\n",
      " a\n  b\n   \n    c   d",
      // Tab tables, leading spaces, controls and addresses ending in the
      // text around them, each line a cut.
      "T\tx\nname\tsize\tdate\n\tx\t\ty\n12345678\t\xC3\xA9\t\xF0\x9F\x98\x80\tz\n",
      "T\n\f\nsection\n\x0C\n\x01\x7F\x1F line\n\x0B\n",
      "T\nsee <https://www.gnu.org/licenses/>.\n(http://a.org/b_(c)) \"mailto:x@y.org\",\nhttp://.\n",
      "T\nhttp://a.ftp://b.file://c\nnntp://n.wais://w.gopher://g\nhttp://x?a=1&b=2;\n",
  };
  for (const char* mode : kModes) {
    Mode(mode);
    for (const std::string& text : texts)
      ExpectSamePages(text, "mode \"" + std::string(mode) + "\", text \"" + text + "\"");
  }
}

TEST_F(ChunkedConversion, RandomTextsEqualThoseInOnePiece) {
  const std::vector<std::string> pieces = {"\n",
                                           "\r",
                                           "\r\n",
                                           "\n\n",
                                           " ",
                                           "  ",
                                           "\t",
                                           "a",
                                           "bc",
                                           "http://x.y",
                                           "<",
                                           "&",
                                           "\"",
                                           "\xC3\xA9",
                                           "\xE2\x82",
                                           "\xFF",
                                           std::string(1, '\0'),
                                           "mailto:a",
                                           "\xEF\xBB\xBF",
                                           "\f",
                                           "\x7F",
                                           ".",
                                           ")",
                                           "(",
                                           ">",
                                           "ftp://",
                                           "\t\t"};
  // On the widest and the narrowest vector target.
  std::vector<std::string> targets = VectorTargetNames();
  if (targets.size() > 2) targets.erase(targets.begin() + 1, targets.end() - 1);
  for (const std::string& target : targets) {
    UseVectorTarget(target);
    RandomTexts(pieces, target);
  }
  UseVectorTarget("");
}

// A page that holds a large body twice copies the second from the page it
// wrote; a sink that cannot read back gets the body held.
TEST_F(ChunkedConversion, ABodyCopiedFromThePageEqualsTheBodyHeld) {
  struct TMemorySink final : TByteSink {
    std::string Bytes;
    void Write(std::string_view bytes) override { Bytes.append(bytes); }
  };
  std::string text = "T\n";
  while (text.size() < (size_t{3} << 20) / 2) text += "line http://a.org/x  <&>\t\xC3\xA9 \xF0\x9F\x98\x80\n";
  for (const char* encoding : kEncodings) {
    Mode("ConversionMacro=%B%\nTEMPLATE", encoding);
    TMemorySink held;
    Quorvel->ConvertTextToSink(text, held);
    ASSERT_EQ(Page(text, TChunking()), held.Bytes) << encoding;
  }
}

void ChunkedConversion::RandomTexts(const std::vector<std::string>& pieces, const std::string& target) {
  std::mt19937 rng(20261216);
  for (int n = 0; n < 150; ++n) {
    Mode(kModes[rng() % std::size(kModes)], kEncodings[n % 2]);
    std::string text;
    for (int k = static_cast<int>(rng() % 40); k > 0; --k) text += pieces[rng() % pieces.size()];
    const std::string whole = Page(text, kWhole);
    const size_t chunkBytes = 1 + rng() % 6;
    ASSERT_EQ(Page(text, Forced(chunkBytes, 1 + rng() % 4)), whole)
        << "text \"" << text << "\", chunks of " << chunkBytes << ", on " << target;
  }
}

}  // namespace
