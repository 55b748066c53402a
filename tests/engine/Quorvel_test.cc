/*
 * Tests the text-to-HTML converter from the outside. Each test sets options with Settings,
 * converts a text and compares the lines or bytes of the page against exact expected HTML. The
 * cases cover titles, escaping, spacing, links, paragraph and preformatted modes, colors and
 * fonts, meta tags, templates, unusual input encodings and the UTF-16 and UTF-8 page encodings.
 * PageEncodingTest drives ConvertTextFileToHtmlFile directly so it can read the raw page bytes.
 * The ConverterLifetime tests check that AppConfig exists only while a TQuorvel is alive.
 */
#include "engine/Quorvel.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "engine/Config.h"
#include "engine/Transforms.h"
#include "tests/TempDir.h"
#include "tests/engine/ConverterTest.h"

// With no options, the first line becomes both the TITLE and the H4 heading. The "\r\n" break ends
// that first line, and "<" and "&" in the body are escaped. The blank "    " line is the meta-tag
// slot in HEAD, empty because no meta tags were written.
TEST_F(ConverterTest, DefaultPageIsFramedEscapedAndTitled) {
  EXPECT_EQ(Convert("Notes\r\na < b & c"),
            (Lines{"<HTML>", "  <HEAD>", "    ", "    <TITLE>Notes</TITLE>", "  </HEAD>", "  <BODY>",
                   "  <H4>Notes</H4>", "a &lt; b &amp; c<BR>", kCredit, "  </BODY>", "</HTML>"}));
}

// A first line longer than a page piece goes to the file in pieces: the
// title and heading are those of a short line, whatever the linking takes.
TEST_F(ConverterTest, LongTitleLinesAreWrittenWhole) {
  // The loops stop only once each string holds at least 200000 units, far more than one page
  // piece.
  std::string separate, nested;
  while (separate.size() < 200000) separate += "see http://a.example/x  and mailto:b@example.org <i> ";
  while (nested.size() < 200000) nested += "http://ftp://c.example/ ";  // an address inside another
  for (const std::string& line : {separate, nested}) {
    const Lines page = Convert(line + "\r\nnext");
    const std::u16string spaced = SpacesToNbsp(HtmlEncode(U16(line)));
    // Eleven lines, as in the default page, prove that the long title and heading each stayed on
    // one output line.
    ASSERT_EQ(page.size(), 11u);
    EXPECT_EQ(page[3], "    <TITLE>" + U8(spaced) + "</TITLE>");
    // The heading is built in the converter's order: escaped, spaces kept, then linked. The title
    // gets the same text unlinked.
    EXPECT_EQ(page[6], "  <H4>" + U8(LinkUrls(spaced, TLinkStyle{})) + "</H4>");
    EXPECT_EQ(page[7], "next<BR>");
  }
}

TEST_F(ConverterTest, BodyLinesUnderEachMode) {
  struct Case {
    const char* name;
    const char* options;
    const char* text;
    Lines body;
  };
  // Body(c.text) is compared against only the lines listed here. In "tab table", tabs stop every 8
  // columns, so "a" plus a tab gives 7 spaces and "12345678" plus a tab gives 8. In "tab in the
  // title", "T" plus a tab likewise gives 7.
  const Case cases[] = {
      {"link", "", "T\ngo http://x.org now", {"  <H4>T</H4>", "go <A HREF=\"http://x.org\">http://x.org</a> now<BR>"}},
      {"link in new window",
       "LinksInNewWindow=1\n",
       "T\nhttp://x",
       {"  <H4>T</H4>", "<A HREF=\"http://x\" TARGET=\"_blank\">http://x</a><BR>"}},
      {"spaces", "", "T\na  b\na   b", {"  <H4>T</H4>", "a &nbsp;b<BR>", "a &nbsp; b<BR>"}},
      {"bracketed address", "", "T\n<http://x>.", {"  <H4>T</H4>", "&lt;<A HREF=\"http://x\">http://x</a>&gt;.<BR>"}},
      {"tab table",
       "",
       "T\na\tb\n12345678\tc",
       {"  <H4>T</H4>", "a &nbsp; &nbsp; &nbsp; b<BR>", "12345678 &nbsp; &nbsp; &nbsp; &nbsp;c<BR>"}},
      {"tab in the title", "", "T\tx", {"  <H4>T &nbsp; &nbsp; &nbsp; x</H4>"}},
      {"leading spaces", "", "T\n x\n  y\n   z", {"  <H4>T</H4>", "&nbsp;x<BR>", "&nbsp; y<BR>", "&nbsp; &nbsp;z<BR>"}},
      {"form feeds in paragraphs",
       "Format=1\n",
       "T\n\fa\n\f\nb",
       {"  <H4>T</H4><P>", "&nbsp;a</P><P>", " ", "b", "</P>"}},
      {"preformatted tabs stay",
       "Preformat=1\n",
       "T\ta\nx\ty\x7F",
       {"    <PRE>", "  <H4>T\ta</H4>", "x\ty ", "    </PRE>"}},
      {"preformatted title address",
       "Preformat=1\n",
       "<http://x>\nb",
       {"    <PRE>", "  <H4><<A HREF=\"http://x\">http://x</a>></H4>", "b", "    </PRE>"}},
      {"linked title", "", "a  http://x", {"  <H4>a &nbsp;<A HREF=\"http://x\">http://x</a></H4>"}},
      {"paragraphs with title",
       "Format=1\n",
       "T\n\na\nb\n\nc",
       {"  <H4>T</H4><P>", "", "a<BR>", "b</P><P>", "", "c", "</P>"}},
      {"paragraphs with title, no blank", "Format=1\n", "T\na", {"  <H4>T</H4><P>", "a", "</P>"}},
      {"paragraphs without title", "Format=1\nFirstLineTitle=0\n", "a\nb", {"<P>a<BR>", "b", "</P>"}},
      {"paragraphs without title, first line",
       "Format=1\nFirstLineTitle=0\n",
       "a  http://x",
       {"<P>a &nbsp;<A HREF=\"http://x\">http://x</a>", "</P>"}},
      {"line breaks without title",
       "FirstLineTitle=0\n",
       "see http://x\nsee http://x",
       {"see http://x<BR>", "see <A HREF=\"http://x\">http://x</a><BR>"}},
      {"preformatted",
       "Preformat=1\n",
       "T\na<b  c\nhttp://x",
       {"    <PRE>", "  <H4>T</H4>", "a<b  c", "http://x", "    </PRE>"}},
      {"preformatted, no title",
       "Preformat=1\nFirstLineTitle=0\n",
       "a  b\nc  d",
       {"    <PRE>", "a &nbsp;b", "c  d", "    </PRE>"}},
      {"other formatting, no title",
       "Format=2\nFirstLineTitle=0\n",
       "a  <b\nc\nd\n\ne",
       {"a  &lt;b", "c<BR>", "d</P><P>", "", "e"}},
      {"other formatting, title", "Format=7\n", "T\na\n\nb", {"  <H4>T</H4>", "a</P><P>", "", "b"}},
      {"title size in lower case", "UpperCaseTags=0\nTitleSize=H2\n", "T", {"  <h2>T</h2>"}},
  };
  for (const auto& c : cases) {
    // Each case's options are applied before its text is converted, and the case name labels any
    // failure.
    Settings(c.options);
    EXPECT_EQ(Body(c.text), c.body) << c.name;
  }
}

// Under Format=2 the credit line at index 7 opens a paragraph instead of following a line break.
TEST_F(ConverterTest, OtherFormattingEndsWithParagraphCredit) {
  Settings("Format=2\n");
  EXPECT_EQ(Convert("T").at(7), "<P><A HREF=\"https://quorvel.example/\">Built by Quorvel</A>");
}

// Under Preformat=1 the credit sits at index 9, after the PRE lines, with no BR before it.
TEST_F(ConverterTest, PreformattedCreditHasNoLineEnd) {
  Settings("Preformat=1\n");
  EXPECT_EQ(Convert("T").at(9), "<A HREF=\"https://quorvel.example/\">Built by Quorvel</A>");
}

// Only tag and attribute names go to lower case. Attribute values such as "#ABCDEF" and "Tahoma"
// keep their case.
TEST_F(ConverterTest, LowerCaseTagsKeepColorsAndFontName) {
  Settings("UpperCaseTags=0\nColors=1\nDefaultFont=0\nFont=Tahoma\nFontSize=9\nBackground=#ABCDEF\n");
  EXPECT_EQ(Convert("T\nx"),
            (Lines{"<html>", "  <head>", "    ", "    <title>T</title>", "  </head>",
                   "  <body bgcolor=\"#ABCDEF\" text=\"#000000\" link=\"#0000FF\" vlink=\"#663399\" alink=\"#FF0000\">",
                   "    <font face=\"Tahoma\" size=9>", "  <h4>T</h4>", "x<br>", "    </font>",
                   "<br><a href=\"https://quorvel.example/\">Built by Quorvel</a>", "  </body>", "</html>"}));
}

// QuorvelHyperlink=0 turns the credit into an HTML comment. The face "Tahoma" appears even though
// no Font option is given.
TEST_F(ConverterTest, ColorsFontAndCommentCredit) {
  Settings("Colors=1\nDefaultFont=0\nFontSize=9\nQuorvelHyperlink=0\n");
  EXPECT_EQ(Convert("T"),
            (Lines{"<HTML>", "  <HEAD>", "    ", "    <TITLE>T</TITLE>", "  </HEAD>",
                   "  <BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#663399\" ALINK=\"#FF0000\">",
                   "    <FONT FACE=\"Tahoma\" SIZE=9>", "  <H4>T</H4>", "    </FONT>",
                   "<!--Built by Quorvel - https://quorvel.example/ -->", "  </BODY>", "</HTML>"}));
}

// MetaTags.txt is read from the settings directory Dir. Its lines go into HEAD unchanged except
// for the indent on the first, and an empty line follows them.
TEST_F(ConverterTest, MetaTagsStandAsTheyAre) {
  WriteBytes(Dir / "MetaTags.txt", "A\r\nB");
  Settings("");
  const Lines page = Convert("T");
  // Only the first six lines are compared: "A\r\nB" becomes "    A", "B" and an empty line.
  EXPECT_EQ(Lines(page.begin(), page.begin() + 6),
            (Lines{"<HTML>", "  <HEAD>", "    A", "B", "", "    <TITLE>T</TITLE>"}));
}

// Every "%B%" takes the whole body, while the lower-case "%b%" is left alone. The closing FONT tag
// comes after all the template text.
TEST_F(ConverterTest, TemplateTakesBodyAtEveryPlaceholder) {
  WriteBytes(Dir / "t.html", "<html>%B%<hr>%B%</html>\nend %b%");
  Settings("ConversionMacro=%B%\nTemplateFileName=" + (Dir / "t.html").string() + "\nDefaultFont=0\nFontSize=9\n");
  EXPECT_EQ(Convert("T\nx"), (Lines{"<html>    <FONT FACE=\"Tahoma\" SIZE=9>", "  <H4>T</H4>", "x<BR>",
                                    "<hr>    <FONT FACE=\"Tahoma\" SIZE=9>", "  <H4>T</H4>", "x<BR>", "</html>",
                                    "end %b%", "    </FONT>"}));
}

// A template file that does not exist is no error; the page then holds only the body lines.
TEST_F(ConverterTest, MissingTemplateLeavesBareBody) {
  Settings("ConversionMacro=%B%\nTemplateFileName=" + (Dir / "none.html").string() + "\n");
  EXPECT_EQ(Convert("T\nx"), (Lines{"  <H4>T</H4>", "x<BR>"}));
}

TEST_F(ConverterTest, UnusualTexts) {
  // Each line below checks one input shape through a single line of the page.
  EXPECT_EQ(Convert(""), Lines{});  // zero bytes: nothing written
  EXPECT_EQ(Convert("\xEF\xBB\xBF"
                    "T\na\xFF")
                .at(7),
            "a\xC3\xBF<BR>");  // a stray byte after a UTF-8 mark
  EXPECT_EQ(Convert("T\ncaf\xC3\xA9 na\xEFve").at(7), "caf\xC3\xA9 na\xC3\xAFve<BR>");  // UTF-8 with one Latin-1 byte
  EXPECT_EQ(Convert("\r\n").at(3), "    <TITLE></TITLE>");                              // one empty line: empty title
  // The length 9 is passed so that the embedded NULs are kept in the string.
  EXPECT_EQ(Convert(std::string("T\na\0b\0\nc", 9)).at(7), "a b <BR>");                 // NUL read as a space
  EXPECT_EQ(Convert("T\ncaf\xE9").at(7), "caf\xC3\xA9<BR>");                            // Windows-1252 text
  // The 8 bytes are a UTF-16LE mark, "T", a break and the unit 0xD800 with no low half. That page
  // line reads back as U+FFFD.
  EXPECT_EQ(Convert(std::string("\xFF\xFE"
                                "T\0\n\0"
                                "\x00\xD8",
                                8))
                .at(7),
            "\xEF\xBF\xBD<BR>");  // lone surrogate survives
}

// The default page is UTF-16LE with a byte-order mark.
TEST_F(ConverterTest, OutputIsUtf16WithMark) {
  Convert("\xE2\x82\xAC");
  const std::string bytes = ReadBytes(Dir / "out.html");
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  // "<TITLE>" in UTF-16LE is followed by the bytes AC 20, which is the unit 0x20AC decoded from
  // the UTF-8 input E2 82 AC.
  EXPECT_NE(bytes.find(std::string("<\0T\0I\0T\0L\0E\0>\0\xAC\x20", 16)), std::string::npos);
}

// Pages of the same text and settings in each encoding.
class PageEncodingTest : public ConverterTest {
 protected:
  // The page's bytes; empty when none was written.
  std::string PageBytes(const std::string& options, std::string_view text) {
    Settings(options);
    WriteBytes(Dir / "in.txt", text);
    // Deleting the old page first keeps a page from an earlier call from being read as this call's
    // result.
    std::filesystem::remove(Dir / "out.html");
    Quorvel->ConvertTextFileToHtmlFile(Dir.U("in.txt"), Dir.U("out.html"));
    return std::filesystem::exists(Dir / "out.html") ? ReadBytes(Dir / "out.html") : std::string();
  }
};

// Builds test input as UTF-16LE with a leading mark. Each unit is written low byte first, so
// 0x00E9 becomes E9 00.
std::string Utf16LE(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

// A UTF-8 page holds the text of the UTF-16 page, under every kind of
// option, for texts in each encoding read, lone surrogates and lines long
// enough to go to the file in pieces that part surrogate pairs.
TEST_F(PageEncodingTest, Utf8PageHoldsTheTextOfTheUtf16Page) {
  // These are the two halves of U+1F600. The template below puts the high half before the
  // placeholder and the low half after it.
  const char16_t high = 0xD83D, low = 0xDE00;
  // A pair the placeholder parts, and non-ASCII text around it.
  WriteBytes(Dir / "t.html", Utf16LE(u"<p>\u00E9 \U0001F600 " + std::u16string{high} + u"%B%" + low + u"</p>\n"));
  const std::string tmpl = "ConversionMacro=%B%\nTemplateFileName=" + (Dir / "t.html").string() + "\n";
  // The modes cover the default, paragraphs, preformatted text, colors with lower-case tags and
  // new-window links, and a template with and without a title line.
  const std::string modes[] = {
      "",
      "Format=1\nFirstLineTitle=0\n",
      "Preformat=1\n",
      "Colors=1\nDefaultFont=0\nUpperCaseTags=0\nLinksInNewWindow=1\n",
      tmpl,
      tmpl + "FirstLineTitle=0\n",  // the body starts with the text: the pair is joined
  };
  std::string emoji;
  // 70000 four-byte characters make 280000 bytes, or 140000 UTF-16 units per line. That is enough
  // to split the line into pieces that can part a surrogate pair.
  for (int k = 0; k < 70000; ++k) emoji += "\xF0\x9F\x98\x80";
  // The texts are UTF-8 with mixed content, UTF-16LE with lone halves, Windows-1252 bytes, and the
  // two long emoji lines.
  const std::string texts[] = {
      "Notes  x\r\ncaf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <&> http://x.org/\xC3\xA9\r\n\r\nend",
      Utf16LE(std::u16string{low} + u"T\n" + high + u" a " + low + u"\nb " + high + low + u"\n" + high),
      "caf\xE9 \x80\nna\xEFve",
      "T" + emoji + "\nx" + emoji + "\n",
  };
  for (const std::string& mode : modes) {
    for (size_t t = 0; t < std::size(texts); ++t) {
      SCOPED_TRACE("mode \"" + mode + "\", text " + std::to_string(t));
      const std::string utf16 = PageBytes(mode, texts[t]);
      // The same text and options are converted a second time, with only the page encoding
      // changed.
      const std::string utf8 = PageBytes(mode + "PageEncoding=utf-8\n", texts[t]);
      ASSERT_TRUE(utf16.starts_with("\xFF\xFE"));
      ASSERT_TRUE(utf8.starts_with("\xEF\xBB\xBF"));
      EXPECT_EQ(PageText(utf8), PageText(utf16));
    }
  }
}

TEST_F(PageEncodingTest, LoneSurrogateIsAReplacementCharacterOnlyInAUtf8Page) {
  const std::string text = Utf16LE(u"T\n" + std::u16string{char16_t(0xD800)} + u"x");
  // In the UTF-16 page the lone unit stays as the bytes 00 D8, between the heading's CR LF and
  // "x".
  EXPECT_NE(PageBytes("", text).find(std::string("\r\0\n\0\x00\xD8x\0<\0", 10)), std::string::npos);
  // The encoding name is matched here in upper case, while the test above uses lower case.
  EXPECT_NE(PageBytes("PageEncoding=UTF-8\n", text).find("\r\n\xEF\xBF\xBDx<BR>\r\n"), std::string::npos);
}

TEST_F(ConverterTest, UnreadableSourceRaisesAndWritesNothing) {
  Settings("");
  EXPECT_THROW(Quorvel->ConvertTextFileToHtmlFile(Dir.U("missing.txt"), Dir.U("out.html")), EFileOpenError);
  EXPECT_FALSE(std::filesystem::exists(Dir / "out.html"));
}

TEST_F(ConverterTest, FailedWriteKeepsExistingPage) {
  Settings("");
  WriteBytes(Dir / "in.txt", "T");
  // A directory with the page's name makes creating the file fail. The assertion after the throw
  // shows the directory is left in place.
  std::filesystem::create_directory(Dir / "page.html");
  EXPECT_THROW(Quorvel->ConvertTextFileToHtmlFile(Dir.U("in.txt"), Dir.U("page.html")), EFileCreateError);
  EXPECT_TRUE(std::filesystem::is_directory(Dir / "page.html"));
}

TEST(ConverterLifetime, OwnsTheSettings) {
  TTempDir dir;
  {
    TQuorvel quorvel(dir.Dir());
    ASSERT_TRUE(AppConfig);
  }
  // Leaving the scope destroys the converter, which clears AppConfig.
  EXPECT_FALSE(AppConfig);
}
