/*
 * Tests TIniFile against the rules of the system's profile functions: how it finds a section and
 * key, trims and unquotes values, caps their length, parses numbers and flags, and edits the file
 * in place on a write. The fixture points one TIniFile at s.ini in a fresh folder. Write replaces
 * the file's bytes directly, and Read looks a key up in Options with <default> as the fallback.
 * Every call goes back to the file, so tests mix direct writes with reads through the object.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "tests/TempDir.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  // Members initialize in declaration order, so Dir exists before Ini takes a path in it.
  TIniFile Ini{Dir.U("s.ini")};
  void Write(std::string_view text) { WriteBytes(Dir / "s.ini", text); }
  // The <default> fallback tells a missing key apart from an empty value.
  std::string Read(const char* key) { return U8(Ini.ReadString(u"Options", U16(key), u"<default>")); }
};

}  // namespace

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsDefault) {
  EXPECT_EQ(Read("A"), "<default>");
  Write("[Other]\nA=1\n");
  EXPECT_EQ(Read("A"), "<default>");
  Write("[Options]\nB=1\n");
  EXPECT_EQ(Read("A"), "<default>");
}

TEST_F(IniFileTest, ReadsValuesAsTheProfileFunctionsDo) {
  Write(
      "; comment\r\n"
      "[options]\r\n"
      "Empty=\r\n"
      "  Spaced  =  a b  \r\n"
      "Quoted=\"  x  \"\r\n"
      "Single='y'\r\n"
      "Half=\"z\r\n"
      "CASE=upper\r\n"
      "Dup=first\r\n"
      "Dup=second\r\n"
      "NoEquals\r\n"
      "[Later]\r\n"
      "Later=no\r\n"
      "[OPTIONS]\r\n"
      "Later=ignored");  // only the first section of a name counts; no final break
  struct Case {
    const char* key;
    const char* expected;
  };
  // Keys and section names match without regard to case, and the first Dup wins. A matching pair
  // of quotes is removed along with the spaces outside it, while a lone quote stays. A line
  // without = is no key.
  const Case cases[] = {{"Empty", ""},    {"spaced", "a b"},         {"Quoted", "  x  "},
                        {"Single", "y"},  {"Half", "\"z"},           {"case", "upper"},
                        {"Dup", "first"}, {"NoEquals", "<default>"}, {"Later", "<default>"}};
  for (const auto& c : cases) EXPECT_EQ(Read(c.key), c.expected) << c.key;
}

TEST_F(IniFileTest, LongValueReadsAsFirst2047Characters) {
  Write("[Options]\nLong=" + std::string(5000, 'v') + "\n");
  // Values are cut to 2047 characters, whatever their length in the file.
  EXPECT_EQ(Read("Long"), std::string(2047, 'v'));
}

TEST_F(IniFileTest, IntegersAndBooleansFallBackToDefault) {
  // Flags are integers: yes is no number, so the default comes back, and any non-zero value is
  // true. 0x0C and $0C both read as 12, while an empty or out-of-range value gives the default.
  Write("[Options]\nYes=yes\nTwo=2\nZero=0\nHex=0x0C\nDollar=$0C\nEmpty=\nBig=99999999999\nNeg=-5\n");
  EXPECT_FALSE(Ini.ReadBool(u"Options", u"Yes", false));
  EXPECT_TRUE(Ini.ReadBool(u"Options", u"Yes", true));
  EXPECT_TRUE(Ini.ReadBool(u"Options", u"Two", false));
  EXPECT_FALSE(Ini.ReadBool(u"Options", u"Zero", true));
  EXPECT_EQ(Ini.ReadInteger(u"Options", u"Hex", 9), 12);
  EXPECT_EQ(Ini.ReadInteger(u"Options", u"Dollar", 9), 12);
  EXPECT_EQ(Ini.ReadInteger(u"Options", u"Empty", 9), 9);
  EXPECT_EQ(Ini.ReadInteger(u"Options", u"Big", 9), 9);
  EXPECT_EQ(Ini.ReadInteger(u"Options", u"Neg", 9), -5);
}

TEST_F(IniFileTest, WritesCreateFileInWriteOrder) {
  Ini.WriteString(u"Options", u"B", u"2");
  Ini.WriteInteger(u"Options", u"A", -1);
  Ini.WriteBool(u"Options", u"C", true);
  EXPECT_EQ(ReadBytes(Dir / "s.ini"), ProfileText("[Options]\nB=2\nA=-1\nC=1\n"));
}

TEST_F(IniFileTest, WriteReplacesInPlaceAndKeepsEveryOtherLine) {
  Write("; note\r\n[Other]\r\nA=other\r\n\r\n[Options]\r\nkeep=me\r\na=old\r\nz=last\r\n\r\n[Tail]\r\nT=1\r\n");
  Ini.WriteString(u"Options", u"A", u"new");
  Ini.WriteString(u"Options", u"Added", u"x");
  Ini.WriteString(u"Fresh", u"K", u"v");
  // The replaced key takes the spelling of the write (a becomes A) in its old place. A new key
  // goes after the section's last key and before its blank line, and a new section is appended at
  // the end.
  EXPECT_EQ(
      ReadBytes(Dir / "s.ini"),
      ProfileText(
          "; note\n[Other]\nA=other\n\n[Options]\nkeep=me\nA=new\nz=last\nAdded=x\n\n[Tail]\nT=1\n[Fresh]\nK=v\n"));
  EXPECT_EQ(Read("a"), "new");
}

TEST_F(IniFileTest, ValueWithLineBreakCannotForgeAKey) {
  Ini.WriteString(u"Options", u"A", u"x\nB=forged");
  EXPECT_EQ(Read("B"), "<default>");
}

TEST_F(IniFileTest, UnicodeFileWithMarkIsRead) {
  std::string bytes = "\xFF\xFE";
  for (char c : std::string("[Options]\r\nFont=Arial\r\n")) bytes += std::string{c, '\0'};
  Write(bytes);
  EXPECT_EQ(Read("Font"), "Arial");
}

// After two byte-order marks the first header is still a header, so writes
// land in the section that is read, not in a second one of the same name.
TEST_F(IniFileTest, RegressionFileWithTwoMarksKeepsItsFirstSection) {
  Write("\xEF\xBB\xBF\xEF\xBB\xBF[Options]\nColors=1\n");
  EXPECT_EQ(Read("Colors"), "1");
  Ini.WriteString(u"Options", u"FontSize", u"12");
  EXPECT_EQ(TIniFile(Dir.U("s.ini")).ReadString(u"Options", u"FontSize", u""), u"12");
  // Only one mark survives the rewrite, and the new key joins the first section.
  EXPECT_EQ(ReadBytes(Dir / "s.ini"), ProfileText("\xEF\xBB\xBF[Options]\nColors=1\nFontSize=12\n"));
}

TEST_F(IniFileTest, ThreeMarksAndANulInAWrittenValueKeepEveryKey) {
  Write("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[S]\nk=a\nj=c\n");
  Ini.WriteString(u"S", u"k", std::u16string(u"b\0tail", 6));
  TIniFile fresh(Dir.U("s.ini"));
  // The NUL cuts the written value to b, the other key survives, and one mark is left.
  EXPECT_EQ(fresh.ReadString(u"S", u"k", u""), u"b");
  EXPECT_EQ(fresh.ReadString(u"S", u"j", u""), u"c");
  EXPECT_EQ(ReadBytes(Dir / "s.ini"), ProfileText("\xEF\xBB\xBF[S]\nk=b\nj=c\n"));
}

TEST_F(IniFileTest, ChangesByOthersBetweenCallsAreSeen) {
  Write("[Options]\nA=1\n");
  EXPECT_EQ(Read("A"), "1");
  Write("[Options]\nA=22\n");
  EXPECT_EQ(Read("A"), "22");
  Ini.WriteString(u"Options", u"B", u"3");
  Write("[Options]\nA=4444\nB=3\n");
  // The test's own rewrite after the object's write is what the next read sees, so the object
  // keeps no copy of the file.
  EXPECT_EQ(Read("A"), "4444");
}

// A write of one key keeps what every other line holds, whatever the file's
// encoding: a UTF-16 file stays UTF-16 (it may hold what UTF-8 cannot), and
// a UTF-8 file with a stray byte keeps its lines instead of reading as empty.
TEST_F(IniFileTest, WriteKeepsEveryOtherLineInTheFilesOwnEncoding) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[Options]\nA=x")) utf16 += std::string{c, '\0'};
  // The two bytes 00 D8 make the little-endian unit U+D800 with no partner.
  utf16 += std::string("\x00\xD8", 2);  // a lone surrogate
  for (char c : std::string("y\n")) utf16 += std::string{c, '\0'};
  struct TCase {
    std::string Bytes;
    std::u16string A;
    std::string StartsWith;
  };
  const TCase cases[] = {{utf16, u"x\xD800y", "\xFF\xFE"},
                         {"\xEF\xBB\xBF[Options]\nA=caf\xE9\n", u"caf\u00E9", "\xEF\xBB\xBF"}};
  for (const auto& c : cases) {
    Write(c.Bytes);
    Ini.WriteString(u"Options", u"B", u"1");
    TIniFile fresh(Dir.U("s.ini"));
    EXPECT_EQ(fresh.ReadString(u"Options", u"A", u""), c.A);
    EXPECT_EQ(fresh.ReadString(u"Options", u"B", u""), u"1");
    EXPECT_TRUE(ReadBytes(Dir / "s.ini").starts_with(c.StartsWith));
  }
}

TEST_F(IniFileTest, RefusedWriteRaisesSettingsError) {
  WriteBytes(Dir / "file", "");
  // A path whose folder is a regular file cannot be written, and the error names the full path.
  TIniFile bad(Dir.U("file/s.ini"));
  try {
    bad.WriteString(u"Options", u"A", u"1");
    FAIL();
  } catch (const ESettingsFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + (Dir / "file" / "s.ini").string());
  }
}
