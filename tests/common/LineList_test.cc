/*
 * Checks how a line list splits text at CR, LF and CRLF breaks, joins its lines with CRLF, and
 * saves and loads files in each encoding. Split only sets the text and returns the lines, so each
 * case sees how SetText parts the text.
 */
#include "common/LineList.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "tests/TempDir.h"

namespace {
std::vector<std::u16string> Split(std::u16string_view text) {
  TLineList list;
  list.SetText(text);
  return list.Lines;
}
using Lines = std::vector<std::u16string>;
}  // namespace

TEST(LineList, SplitsAtEveryKindOfBreak) {
  struct Case {
    std::u16string text;
    Lines expected;
  };
  // A break at the end adds no empty line, while LF then CR is two breaks; a NUL ends the text, so
  // "ab", NUL, "cd" keeps only "ab".
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\n", {u"a"}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {u"a\n\nb", {u"a", u"", u"b"}},
      {u"a\r\rb", {u"a", u"", u"b"}},
      {u"a\n\r", {u"a", u""}},
      {u"\r\n", {u""}},
      {u"\r\n\r\n", {u"", u""}},
      {std::u16string(u"ab\0cd\r\nef", 9), {u"ab"}},
      {std::u16string(u"ab\r\n\0cd", 7), {u"ab"}},
      {std::u16string(u"\0x", 2), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.expected) << U8(c.text);
}

TEST(LineList, TextEndsEveryLineWithCrLf) {
  TLineList list;
  list.SetText(u"A\nB");
  // The last line gets its CRLF too.
  EXPECT_EQ(list.Text(), u"A\r\nB\r\n");
  EXPECT_EQ(NormalizeText(u"A\rB\n"), u"A\r\nB\r\n");
  list.SetText(u"");
  EXPECT_EQ(list.Text(), u"");
}

TEST(LineList, SavesAndLoadsInEachEncoding) {
  TTempDir dir;
  TLineList list;
  list.SetText(u"caf\u00E9\nzwei");
  list.SaveToFile(dir.U("d.txt"));
  EXPECT_EQ(ReadBytes(dir / "d.txt"), "caf\xC3\xA9\r\nzwei\r\n");
  list.SaveToFile(dir.U("u.txt"), TTextEncoding::Utf16LE);
  EXPECT_EQ(ReadBytes(dir / "u.txt").substr(0, 4), std::string("\xFF\xFE"
                                                               "c\0",
                                                               4));
  TLineList back;
  // Loading finds UTF-16LE from the FF FE mark without being told the encoding.
  back.LoadFromFile(dir.U("u.txt"));
  EXPECT_EQ(back.Lines, list.Lines);
}

TEST(LineList, LoadingAMissingFileRaisesOpenError) {
  TTempDir dir;
  TLineList list;
  EXPECT_THROW(list.LoadFromFile(dir.U("missing.txt")), EFileOpenError);
}
