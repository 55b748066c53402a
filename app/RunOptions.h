// The options of the converter's command line, read off its arguments by
// the GNU and POSIX conventions around the forms of one or two paths.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How much a run says on standard error.
enum class TVerbosity { Quiet, Normal, Verbose };

// What the options ask of one run.
struct TRunOptions {
  bool Force = false;            // replace what Quorvel did not write
  bool DryRun = false;           // say what would be written, write nothing
  bool Update = false;           // pass over texts whose pages are newer than all they are made from
  std::optional<unsigned> Jobs;  // pages written at once; 0 and 1 one by one
  TVerbosity Verbosity = TVerbosity::Normal;
  std::optional<std::u16string> Output;  // the one page's file for one text
  // Settings for this run, in the order given, as KEY and VALUE of the
  // settings file: --set and the named options.
  std::vector<std::pair<std::u16string, std::u16string>> Settings;
  bool Help = false, Version = false;
};

// A command line read: the options, the paths left for the forms, whether
// any option was given, and the message of a command line that is wrong.
struct TCommandLine {
  TRunOptions Options;
  std::vector<std::u16string> Paths;
  bool AnyOption = false;
  std::u16string Error;  // empty when the command line is right
};

// The named options that stand for a setting: option, key, value.
struct TNamedSetting {
  std::u16string_view Option, Key, Value, Help;
};
extern const std::vector<TNamedSetting> NamedSettings;

// Reads args (empty ones already dropped). An argument that starts with
// "-" is an option, unless it is "-" alone (standard input) or names an
// existing file or folder (exists tells), or comes after "--". Short options
// may be bundled ("-nv"), and a value may follow its option in the same
// argument ("-j2", "--jobs=2", "-oPAGE") or as the next. --set takes
// KEY=VALUE, KEY one that isSettingKey knows (any letter case).
TCommandLine ReadCommandLine(const std::vector<std::u16string>& args,
                             const std::function<bool(const std::u16string&)>& exists,
                             const std::function<bool(std::u16string_view)>& isSettingKey);
