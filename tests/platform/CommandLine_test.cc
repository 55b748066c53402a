// How a command line is split into the program's words.
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include "common/VantrilStrings.h"

namespace {

// The words as UTF-8, so a failure prints them.
std::vector<std::string> Split(std::u16string_view line) {
  std::vector<std::string> words;
  for (const auto& w : SplitCommandLine(line)) words.push_back(ToUtf8(w));
  return words;
}

TEST(SplitCommandLine, FollowsTheProgramsOwnRule) {
  struct Case {
    const char16_t* line;
    std::vector<std::string> words;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {u"Quorvel.exe notes.txt", {"Quorvel.exe", "notes.txt"}},
      {u"  Quorvel.exe\tnotes.txt \x01 web\\ ", {"Quorvel.exe", "notes.txt", "web\\"}},
      {u"\"C:\\Program Files\\Q\\Quorvel.exe\" \"C:\\my notes.txt\"",
       {"C:\\Program Files\\Q\\Quorvel.exe", "C:\\my notes.txt"}},
      // A backslash never escapes a quote: a quoted folder keeps its final one.
      {u"q \"C:\\\" \"C:\\web\\\" b", {"q", "C:\\", "C:\\web\\", "b"}},
      {u"q a\"b c\"d", {"q", "ab cd"}},
      {u"q \"\" notes.txt \"\"", {"q", "notes.txt"}},
      {u"q \"\"\"\"x", {"q", "x"}},
      {u"q \"open to the end", {"q", "open to the end"}},
      // A lone quote at the end is an empty word, and the list ends there.
      {u"q a \"", {"q", "a"}},
      {u"q caf\u00e9.txt \u65e5\u672c.txt", {"q", "caf\xC3\xA9.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.words) << ToUtf8(c.line);
  EXPECT_EQ(Split(u"q a\0b c"s), (std::vector<std::string>{"q", "a"})) << "a NUL ends the line";
}

}  // namespace
