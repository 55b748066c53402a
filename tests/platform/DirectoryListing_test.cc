#include "platform/DirectoryListing.h"

#include <gtest/gtest.h>

#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "tests/TempDir.h"

namespace {

std::vector<std::string> Listed(const std::u16string& source) {
  std::vector<std::string> names;
  for (const auto& e : ListEntries(source)) names.push_back(U8(e.Name) + (e.IsFolder ? "/" : ""));
  return names;
}

}  // namespace

TEST(MatchesPattern, WildcardsAsTheSystemTakesThem) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"a.txt", "*.txt", true},
      {"a.txt.bak", "*.txt", false},
      {"README", "*.*", true},
      {".profile", "*.*", true},
      {"ab.txt", "?.txt", false},
      {"a.txt", "?.txt", true},
      {"abc", "a*c", true},
      {"abcbc", "a*bc", true},
      {"ab", "a*b*", true},
      {"a", "a*", true},
      {"", "*", true},
      {"abd", "a*c", false},
      {"x.html.d", "*.htm*", true},
      {"[a]", "[a]", true},
      // A star or question mark in a name is matched like any other character.
      {"*notes.txt", "*.txt", true},
      {"a*b.txt", "a*", true},
      {"a*b.txt", "a*b*", true},
      {"?x", "?x", true},
      {"**", "*", true},
      {"*", "?", true},
      {"*a", "*b", false},
      {"a*", "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(U16(c.name), U16(c.pattern)), c.match) << c.name << " " << c.pattern;
}

// Names that differ in letter case only match where the system's names do
// not keep them apart; nothing else about a name is folded.
TEST(MatchesPattern, LetterCaseCountsWhereTheSystemKeepsItApart) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matchIgnoringCase;  // and never a match where case counts
  };
  const Case cases[] = {
      {"a.TXT", "*.txt", true},
      {"a.txt", "*.TXT", true},
      {"ReadMe", "rEADmE", true},
      {"Abc", "a?C", true},
      {"école.txt", "É*", true},      // é and É
      {"Ärger.txt", "ä*.TXT", true},  // Ä and ä
      {"þð", "ÞÐ", true},             // þð and ÞÐ
      {"αβγ", "ΑΒΓ", true},           // Greek
      {"жук", "Ж*", true},            // Cyrillic
      {"straße", "STRASSE", false},   // one unit for one: ß stays ß
      {"a1_", "A2_", false},
      {"×", "÷", false},  // × and ÷ have no case
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(U16(c.name), U16(c.pattern)), NamesIgnoreCase && c.matchIgnoringCase)
        << c.name << " " << c.pattern;
}

TEST(ListEntries, SortedMatchesWithFolderFlag) {
  TTempDir dir;
  for (const char* f : {"b.txt", "a.txt", ".hidden.txt", "c.md", "C.txt"}) WriteBytes(dir / f, "");
  std::filesystem::create_directory(dir / "sub.txt");
  EXPECT_EQ(Listed(dir.U("*.txt")), (std::vector<std::string>{".hidden.txt", "C.txt", "a.txt", "b.txt", "sub.txt/"}));
}

// Names beyond ASCII reach the system and come back unchanged, a character
// beyond the first plane too, sorted by their UTF-8 bytes.
TEST(ListEntries, NamesBeyondAsciiAreListedAsTheyAre) {
  TTempDir dir;
  const char* names[] = {"école.txt", "Ärger.txt", "日本.txt", "😀.txt", "b.txt"};
  for (const char* f : names) WriteBytes(dir / f, f);
  EXPECT_EQ(Listed(dir.U("*.txt")), (std::vector<std::string>{"b.txt", "Ärger.txt", "école.txt", "日本.txt", "😀.txt"}));
  EXPECT_EQ(Listed(dir.U("é*")), (std::vector<std::string>{"école.txt"}));
  for (const char* f : names) {
    const auto found = ListEntries(dir.U(f));
    ASSERT_EQ(found.size(), 1u) << f;
    TFileIdentity identity;
    ASSERT_TRUE(IdentityOf(dir.U(f), identity)) << f;
    EXPECT_EQ(found[0].Identity, identity) << f;
    EXPECT_EQ(ReadFileBytes(dir.U(f)), f);
  }
}

// A listing matches as MatchesPattern does; the entries keep their own spelling.
TEST(ListEntries, LetterCaseOfThePatternCountsWhereTheSystemKeepsItApart) {
  TTempDir dir;
  for (const char* f : {"a.txt", "B.TXT", "école.txt", "c.md"}) WriteBytes(dir / f, "");
  using TNames = std::vector<std::string>;
  const TNames upperOnly{"B.TXT"}, allText{"B.TXT", "a.txt", "école.txt"}, ecole{"école.txt"};
  EXPECT_EQ(Listed(dir.U("*.TXT")), NamesIgnoreCase ? allText : upperOnly);
  EXPECT_EQ(Listed(dir.U("É*")), NamesIgnoreCase ? ecole : TNames{});
  EXPECT_EQ(Listed(dir.U("b.*")), NamesIgnoreCase ? upperOnly : TNames{});
}

TEST(ListEntries, NameWithoutWildcardsMatchesThatEntryOnly) {
  TTempDir dir;
  WriteBytes(dir / "a.txt", "");
  std::filesystem::create_directory(dir / "docs");
  auto file = ListEntries(dir.U("a.txt"));
  ASSERT_EQ(file.size(), 1u);
  EXPECT_FALSE(file[0].IsFolder);
  auto folder = ListEntries(dir.U("docs"));
  ASSERT_EQ(folder.size(), 1u);
  EXPECT_TRUE(folder[0].IsFolder);
  EXPECT_TRUE(ListEntries(dir.U("missing.txt")).empty());
  EXPECT_TRUE(ListEntries(dir.U("missing/*.txt")).empty());
}
