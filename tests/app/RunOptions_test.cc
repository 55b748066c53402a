// The command line read as the GNU and POSIX conventions read it, around
// the files it names.
#include "app/RunOptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/VantrilStrings.h"
#include "tests/TempDir.h"

namespace {

// The names that exist, and the keys of the settings file, for the reading.
const std::set<std::u16string> kExisting = {u"notes.txt", u"--keep", u"-z"};
// Read compares these with SameTextAscii, so a key given in any ASCII case is taken, as
// "pageencoding" is.
const std::set<std::u16string> kKeys = {u"Format", u"Preformat", u"PageEncoding"};

// Converts each UTF-8 argument to UTF-16 and reads them with two predicates. One says a path
// exists only for the names in kExisting. The other says a key belongs to the settings file when
// it matches one of kKeys, ignoring ASCII case.
TCommandLine Read(const std::vector<std::string>& args) {
  std::vector<std::u16string> wide;
  for (const auto& a : args) wide.push_back(U16(a));
  return ReadCommandLine(
      wide, [](const std::u16string& p) { return kExisting.contains(p); },
      [](std::u16string_view key) {
        for (const auto& k : kKeys)
          if (SameTextAscii(k, key)) return true;
        return false;
      });
}

// Turns the paths back to UTF-8, so a failing comparison prints readable text.
std::vector<std::string> Paths(const TCommandLine& line) {
  std::vector<std::string> paths;
  for (const auto& p : line.Paths) paths.push_back(U8(p));
  return paths;
}

// Each row gives the arguments and every result the reading should produce. Rows mix short,
// bundled and long forms, values that are joined or that follow as the next argument, and paths
// placed before, between and after the options.
TEST(ReadCommandLine, OptionsAroundThePaths) {
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Paths;
    bool Force, DryRun, Update;
    int Jobs;  // -1 for none
    TVerbosity Verbosity;
    const char* Output;  // "" for none
  } cases[] = {
      {{"a.txt"}, {"a.txt"}, false, false, false, -1, TVerbosity::Normal, ""},
      {{"--force", "a.txt", "-n"}, {"a.txt"}, true, true, false, -1, TVerbosity::Normal, ""},
      {{"-nuv", "a.txt"}, {"a.txt"}, false, true, true, -1, TVerbosity::Verbose, ""},
      {{"-q", "--dry-run", "--update", "d"}, {"d"}, false, true, true, -1, TVerbosity::Quiet, ""},
      {{"-v", "-q", "d"}, {"d"}, false, false, false, -1, TVerbosity::Quiet, ""},  // the last one counts
      {{"-j", "3", "d"}, {"d"}, false, false, false, 3, TVerbosity::Normal, ""},
      {{"-j0", "d"}, {"d"}, false, false, false, 0, TVerbosity::Normal, ""},
      {{"--jobs=2", "d"}, {"d"}, false, false, false, 2, TVerbosity::Normal, ""},
      {{"--jobs", "4", "d"}, {"d"}, false, false, false, 4, TVerbosity::Normal, ""},
      {{"-nj2", "d"}, {"d"}, false, true, false, 2, TVerbosity::Normal, ""},
      {{"-o", "p.html", "a.txt"}, {"a.txt"}, false, false, false, -1, TVerbosity::Normal, "p.html"},
      {{"-op.html", "a.txt"}, {"a.txt"}, false, false, false, -1, TVerbosity::Normal, "p.html"},
      {{"--output=-", "a.txt"}, {"a.txt"}, false, false, false, -1, TVerbosity::Normal, "-"},
      {{"-o", "-x", "a.txt"}, {"a.txt"}, false, false, false, -1, TVerbosity::Normal, "-x"},  // a value is a value
      // "-" is standard input; "--" ends the options.
      {{"-"}, {"-"}, false, false, false, -1, TVerbosity::Normal, ""},
      {{"--", "-n", "--force", "--"}, {"-n", "--force", "--"}, false, false, false, -1, TVerbosity::Normal, ""},
      {{"-n", "--", "-"}, {"-"}, false, true, false, -1, TVerbosity::Normal, ""},
      // A name that exists is that file, whatever it looks like.
      {{"--keep", "-z", "-v"}, {"--keep", "-z"}, false, false, false, -1, TVerbosity::Verbose, ""},
  };
  // Every row must read without an error; about joins the arguments so a failure names the command
  // line that caused it.
  for (const auto& c : cases) {
    std::string about;
    for (const auto& a : c.Args) about += a + " ";
    const TCommandLine line = Read(c.Args);
    EXPECT_EQ(U8(line.Error), "") << about;
    EXPECT_EQ(Paths(line), c.Paths) << about;
    EXPECT_EQ(line.Options.Force, c.Force) << about;
    EXPECT_EQ(line.Options.DryRun, c.DryRun) << about;
    EXPECT_EQ(line.Options.Update, c.Update) << about;
    // Jobs is optional; an absent one compares as the table's -1.
    EXPECT_EQ(line.Options.Jobs ? static_cast<int>(*line.Options.Jobs) : -1, c.Jobs) << about;
    EXPECT_EQ(line.Options.Verbosity, c.Verbosity) << about;
    // Output is optional as well; an absent one compares as the table's empty text.
    EXPECT_EQ(line.Options.Output ? U8(*line.Options.Output) : "", c.Output) << about;
  }
}

// --set entries and the shortcut options all append to Settings in the order given. --set keeps
// its key as typed ("pageencoding"), while --utf8 adds "PageEncoding" in the settings file's own
// spelling. --preformat adds Preformat=1 and --template adds TemplateFileName.
TEST(ReadCommandLine, SettingsForOneRunInTheOrderGiven) {
  const TCommandLine line =
      Read({"--set", "Format=1", "--preformat", "--set=pageencoding=UTF-8", "--utf8", "--template", "t.htm", "a"});
  ASSERT_EQ(U8(line.Error), "");
  std::vector<std::string> settings;
  for (const auto& [key, value] : line.Options.Settings) settings.push_back(U8(key) + "=" + U8(value));
  // Two entries for the same key are both kept, not merged, so a later one can override an earlier
  // one.
  EXPECT_EQ(settings, (std::vector<std::string>{"Format=1", "Preformat=1", "pageencoding=UTF-8", "PageEncoding=UTF-8",
                                                "TemplateFileName=t.htm"}));
  // Any option at all sets AnyOption; plain paths alone leave it false.
  EXPECT_TRUE(line.AnyOption);
  EXPECT_FALSE(Read({"a", "b"}).AnyOption);
}

// Each wrong command line yields one message, about the first fault found. For "-nx" that is the
// 'x' inside the bundle, after 'n' was accepted.
TEST(ReadCommandLine, AWrongCommandLineSaysWhat) {
  const struct {
    std::vector<std::string> Args;
    const char* Error;
  } cases[] = {
      {{"--frobnicate", "a"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-nx"}, "unknown option '-x'"},
      {{"-j"}, "option '-j' needs a value"},
      {{"a", "--output"}, "option '--output' needs a value"},
      {{"--jobs", "two", "a"}, "'--jobs' takes a number of pages at once, 0 or more, not 'two'"},
      {{"-j", "-1", "a"}, "'--jobs' takes a number of pages at once, 0 or more, not '-1'"},
      {{"--set", "Nope=1", "a"}, "'--set' takes KEY=VALUE with a key of the settings file, not 'Nope=1'"},
      {{"--set", "Format", "a"}, "'--set' takes KEY=VALUE with a key of the settings file, not 'Format'"},
      {{"--force=yes", "a"}, "option '--force' takes no value"},
      {{"--utf8=1", "a"}, "option '--utf8' takes no value"},
      {{"-o", "", "a"}, "'--output' needs a file name"},
  };
  // Only the first argument labels a failure, which is enough to tell the rows apart.
  for (const auto& c : cases) EXPECT_EQ(U8(Read(c.Args).Error), c.Error) << c.Args[0];
}

}  // namespace
