#include <gtest/gtest.h>

#include "platform/DirectoryListing.h"
#include "tests/TempDir.h"

// Names that differ only in letter case are two files here, each listed.
TEST(ListEntries, NamesDifferingOnlyInCaseAreEachListed) {
  TTempDir dir;
  for (const char* f : {"b.txt", "B.txt", "a.TXT"}) WriteBytes(dir / f, "");
  std::vector<std::string> names;
  for (const auto& e : ListEntries(dir.U("*.txt"))) names.push_back(U8(e.Name));
  EXPECT_EQ(names, (std::vector<std::string>{"B.txt", "b.txt"}));
  EXPECT_EQ(ListEntries(dir.U("B.txt")).size(), 1u);
  EXPECT_TRUE(ListEntries(dir.U("A.TXT")).empty());
}
