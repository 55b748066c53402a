// The body rendered in chunks on several threads against the body rendered
// in one piece: the same page, byte for byte, for texts whose lines meet the
// cuts in every way, under every option mode, in both page encodings.
#include "engine/ChunkedBody.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/TempDir.h"
#include "tests/engine/ConverterTest.h"

namespace {

// Sets the chunking for the scope of a test and puts the default back.
struct TChunkingScope {
  explicit TChunkingScope(const TChunking& chunking) { Chunking() = chunking; }
  ~TChunkingScope() { Chunking() = TChunking(); }
};

TChunking Forced(size_t chunkBytes, unsigned workers) { return TChunking{0, chunkBytes, workers}; }

TEST(ChunkStarts, CutAtTheStartOfALineThatIsNotBlank) {
  struct Case {
    const char* name;
    std::string text;
    size_t chunkBytes;
    std::vector<size_t> starts;
  };
  const Case cases[] = {
      {"every line", "a\nb\nc", 1, {2, 4}},
      {"never between CR and LF", "a\r\nb\r\nc", 1, {3, 6}},
      {"lone CRs", "a\rb\rc\r", 1, {2, 4}},
      {"CR then LF-ended blank", "a\r\n\r\nb", 1, {5}},
      {"blank lines passed over", "a\n\n \n\t\nb\n", 1, {7}},
      {"a NUL line is blank", std::string("a\n\0\nb", 5), 1, {4}},
      {"and so is a line of controls and DEL", "a\n\f\x7F\x01\nb", 1, {6}},
      {"blank to the end", "a\n\n  \n", 1, {}},
      {"no cut inside a long line", "abcdefgh", 2, {}},
      {"inside a UTF-8 sequence", "\xC3\xA9\xC3\xA9\n\xE2\x82\xAC\n", 1, {5}},
      {"a line of high bytes is not blank", "a\n\xA0\n", 1, {2}},
      {"at least chunkBytes apart", "a\nb\nc\nd\ne\nf", 3, {4, 8}},
      {"a final break adds no chunk", "a\nb\n", 1, {2}},
      {"whole text in one chunk", "a\nb\nc", 5, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ChunkStarts(c.text, c.chunkBytes), c.starts) << c.name;
}

// The chunks' pieces, each the chunk's bytes as units, joined in order.
std::u16string Rendered(std::string_view text, const std::vector<size_t>& starts, unsigned workers,
                        std::vector<char>* lasts = nullptr) {
  std::u16string page;
  RenderChunks(
      text, starts, workers,
      [lasts, &text](std::string_view chunk, bool last, std::u16string& out) {
        for (char c : chunk) out.push_back(static_cast<char16_t>(c));
        if (lasts) (*lasts)[static_cast<size_t>(chunk.data() - text.data())] = last;
      },
      [&page](std::u16string_view piece) { page.append(piece); });
  return page;
}

TEST(RenderChunks, WritesThePiecesInOrder) {
  std::string text;
  std::vector<size_t> starts;
  for (int k = 0; k < 200; ++k) {
    if (k) starts.push_back(text.size());
    text += std::to_string(k) + std::string(static_cast<size_t>(k % 17), 'x') + "\n";
  }
  const std::u16string expected(text.begin(), text.end());
  for (unsigned workers : {1u, 2u, 3u, 8u}) {
    std::vector<char> lasts(text.size());  // one byte each: set from several threads
    EXPECT_EQ(Rendered(text, starts, workers, &lasts), expected) << workers << " workers";
    EXPECT_TRUE(lasts[starts.back()]);
    EXPECT_FALSE(lasts[0]);
    EXPECT_FALSE(lasts[starts[100]]);
  }
  EXPECT_EQ(Rendered("abc", {}, 3), u"abc");
}

TEST(RenderChunks, AnErrorStopsTheWorkAndComesOut) {
  const std::string text(100, 'a');
  std::vector<size_t> starts;
  for (size_t at = 1; at < text.size(); ++at) starts.push_back(at);
  for (unsigned workers : {1u, 2u, 4u}) {
    std::atomic<int> rendered = 0;
    EXPECT_THROW(RenderChunks(
                     text, starts, workers,
                     [&](std::string_view chunk, bool, std::u16string& out) {
                       if (chunk.data() - text.data() == 30) throw std::runtime_error("render");
                       out.push_back(u'a');
                       ++rendered;
                     },
                     [](std::u16string_view) {}),
                 std::runtime_error);
    EXPECT_LT(rendered, 60) << "the workers stop a few chunks after the error";
    int written = 0;
    EXPECT_THROW(RenderChunks(
                     text, starts, workers, [](std::string_view, bool, std::u16string& out) { out.push_back(u'a'); },
                     [&](std::u16string_view) {
                       if (++written == 10) throw std::runtime_error("write");
                     }),
                 std::runtime_error);
    EXPECT_EQ(written, 10);
  }
}

// The settings of the option modes; the template holds its placeholder twice.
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
};

// The settings of the two page encodings.
const char* const kEncodings[] = {"", "PageEncoding=UTF-8\n"};

class ChunkedConversion : public ConverterTest {
 protected:
  void Mode(std::string mode, const char* encoding = "") {
    WriteBytes(Dir / "t.html", "<html>\n%B%<hr>%B% \xC3\xA9\n</html>");
    if (const size_t at = mode.find("TEMPLATE"); at != std::string::npos)
      mode.replace(at, 8, "TemplateFileName=" + (Dir / "t.html").string() + "\n");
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
      const std::string whole = wholes[e] = Page(text, Forced(1, 1));
      for (size_t chunkBytes : {1, 2, 3, 7})
        for (unsigned workers : {2u, 3u})
          ASSERT_EQ(Page(text, Forced(chunkBytes, workers)), whole)
              << about << ", " << kEncodings[e] << "chunks of " << chunkBytes << " bytes, " << workers << " workers";
    }
    ASSERT_EQ(wholes[0].empty(), wholes[1].empty()) << about;
    if (!wholes[0].empty()) {
      ASSERT_EQ(PageText(wholes[1]), PageText(wholes[0])) << about;
    }
  }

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
  std::mt19937 rng(20261216);
  for (int n = 0; n < 150; ++n) {
    Mode(kModes[rng() % std::size(kModes)], kEncodings[n % 2]);
    std::string text;
    for (int k = static_cast<int>(rng() % 40); k > 0; --k) text += pieces[rng() % pieces.size()];
    const std::string whole = Page(text, Forced(1, 1));
    const size_t chunkBytes = 1 + rng() % 6;
    ASSERT_EQ(Page(text, Forced(chunkBytes, 2 + rng() % 3)), whole)
        << "text \"" << text << "\", chunks of " << chunkBytes;
  }
}

}  // namespace
