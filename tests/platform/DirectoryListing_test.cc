#include "platform/DirectoryListing.h"

#include <gtest/gtest.h>

#include "tests/TempDir.h"

TEST(MatchesPattern, WildcardsAsTheSystemTakesThem) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"a.txt", "*.txt", true},    {"a.txt.bak", "*.txt", false}, {"README", "*.*", true},
      {".profile", "*.*", true},   {"a.TXT", "*.txt", false},     {"ab.txt", "?.txt", false},
      {"a.txt", "?.txt", true},    {"abc", "a*c", true},          {"abcbc", "a*bc", true},
      {"ab", "a*b*", true},        {"a", "a*", true},             {"", "*", true},
      {"abd", "a*c", false},       {"x.html.d", "*.htm*", true},  {"[a]", "[a]", true},
      // A star or question mark in a name is matched like any other character.
      {"*notes.txt", "*.txt", true}, {"a*b.txt", "a*", true},       {"a*b.txt", "a*b*", true},
      {"?x", "?x", true},          {"**", "*", true},             {"*", "?", true},
      {"*a", "*b", false},         {"a*", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesPattern(U16(c.name), U16(c.pattern)), c.match) << c.name << " " << c.pattern;
}

TEST(ListEntries, SortedMatchesWithFolderFlag) {
  TTempDir dir;
  for (const char* f : {"b.txt", "a.txt", ".hidden.txt", "c.md", "B.txt"}) WriteBytes(dir / f, "");
  std::filesystem::create_directory(dir / "sub.txt");
  std::vector<std::string> names;
  for (const auto& e : ListEntries(dir.U("*.txt"))) names.push_back(U8(e.Name) + (e.IsFolder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{".hidden.txt", "B.txt", "a.txt", "b.txt", "sub.txt/"}));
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
