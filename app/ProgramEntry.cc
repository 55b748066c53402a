/*
 * The program's command-line entry: RunProgram creates the global converter, runs RunMode, and
 * resets the converter before returning, turning a std::exception into an error box and exit code
 * 1. RunMode reads the arguments into options and paths, answers --help and --version, sends a
 * wrong command line to standard error with code 2, and opens the interactive start when no file
 * is named. Otherwise it picks a conversion form from the number of paths, "-", --output and names
 * holding ".htm". TConversion carries the options into the file-set calls together with a run
 * report that observes them, and its Finish supplies the exit code.
 */
#include "app/ProgramEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/RunOptions.h"
#include "app/RunReport.h"
#include "common/Errors.h"
#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/VantrilStrings.h"
#include "engine/Config.h"
#include "engine/FileSet.h"
#include "engine/Quorvel.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBox.h"
#include "platform/Terminal.h"
#include "shell/ProgramNames.h"

// Empty arguments are dropped and the rest keep their order, so {"a.txt", "", "b"} becomes
// {"a.txt", "b"}.
std::vector<std::u16string> CountedArguments(std::vector<std::u16string> args) {
  std::erase_if(args, [](const std::u16string& arg) { return arg.empty(); });
  return args;
}

namespace {

constexpr const char* kVersion = QUORVEL_VERSION_TEXT;

// A path counts as present when it is either a file or a folder; RunMode gives this to
// ReadCommandLine and uses it for its all-exist test.
bool Exists(const std::u16string& path) { return FileExists(path) || DirectoryExists(path); }

// A command line that is wrong ends the run here, with exit code 2.
constexpr int kUsageError = 2;

// The message goes to standard error as lines, followed by a hint naming the converter's file
// name; the return is kUsageError, so callers can return it directly.
int UsageError(std::u16string_view message) {
  const std::string name = ToUtf8(ConverterFileName);
  std::fputs(MessageLines(message).c_str(), stderr);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", name.c_str());
  return kUsageError;
}

// One run of the converter over the arguments' files, told as it goes.
class TConversion {
 public:
  // Options_.Observer points at this object's own Report_, so each file-set call made through
  // Options_ reports into the run that owns it.
  explicit TConversion(const TRunOptions& options)
      : Report_(options.Verbosity, options.DryRun, ErrorIsTerminal()), Verbosity_(options.Verbosity) {
    Options_.Force = options.Force;
    Options_.DryRun = options.DryRun;
    Options_.Update = options.Update;
    Options_.Workers = options.Jobs;
    Options_.Observer = &Report_;
  }

  // A source without wildcards must name something: a mistyped name is an
  // error, not a run that converts nothing. A pattern may match nothing.
  static void RequireSource(const std::u16string& source) {
    // A plain name that is missing raises ENOENT with its expanded name, so "notes.txt" absent
    // fails, while "*.txt" matching nothing passes on to an empty run.
    if (!IsWildcardSource(source) && !Exists(source)) throw FileOpenError(ToUtf8(ExpandFileName(source)), ENOENT);
  }

  void Convert(const std::u16string& source, const std::u16string& destination) {
    RequireSource(source);
    // The source goes through FolderSourceAsNamed and the destination through AsDestination before
    // the file set sees them.
    ConvertFiles(FolderSourceAsNamed(source), AsDestination(destination), Options_);
  }

  // One source on its own: its page beside it, an HTML file refused.
  void ConvertOne(const std::u16string& source) {
    // A source whose name holds ".htm" gets a message box and is skipped without raising, so the
    // run goes on with the next source.
    if (ContainsStr(source, u".htm")) {
      ShowMessage(u"Invalid File", u"Cannot convert HTML files.");
      return;
    }
    RequireSource(source);
    const std::u16string named = FolderSourceAsNamed(source);
    // The page's name is the named source with ChangeFileExt applied to ".html".
    ConvertFiles(named, ChangeFileExt(named, u".html"), Options_);
  }

  // The one file source into exactly the file page.
  void ConvertTo(const std::u16string& source, const std::u16string& page) {
    if (ContainsStr(source, u".htm")) {
      ShowMessage(u"Invalid File", u"Cannot convert HTML files.");
      return;
    }
    RequireSource(source);
    ConvertFileTo(source, page, Options_);
  }

  // The text on standard input, its page to standard output or to page.
  void ConvertStandardInput(const std::optional<std::u16string>& page) {
    // The whole input is read before converting; with a page named it goes through ConvertTextTo
    // under Options_, otherwise straight to standard output, and a dry run then writes nothing.
    std::string text = ReadStandardInput();
    if (page) {
      ConvertTextTo(text, u"standard input", *page, Options_);
    } else if (!Options_.DryRun) {
      TStandardOutput out;
      Converter->ConvertTextToSink(text, out);
    }
  }

  // What is told when the run ends, once; the exit code it asks for.
  int Finish() { return Report_.Finish(); }
  // True when the report saw a page left unwritten; RunMode uses it to withhold the success box.
  bool KeptAny() const { return Report_.AnyKept(); }
  bool Quiet() const { return Verbosity_ == TVerbosity::Quiet; }

 private:
  // A destination that names an existing folder means that folder, with or
  // without its final delimiter.
  static std::u16string AsDestination(std::u16string destination) {
    // An existing folder "out" becomes "out" plus its level delimiter; "out/" and a name that does
    // not exist are returned unchanged.
    if (!destination.empty() && !IsPathDelimiter(destination.back()) && DirectoryExists(destination))
      destination += LevelDelimiterOf(destination);
    return destination;
  }

  TRunReport Report_;
  TVerbosity Verbosity_;
  TFileSetOptions Options_;
};

// The first block's five %s all take the converter's file name; the settings folder and help page
// come at the end.
void PrintUsage() {
  const std::string name = ToUtf8(ConverterFileName);
  const std::string settings = ToUtf8(SettingsFolderFor(AppDir));
  const char* n = name.c_str();
  std::printf(
      "Usage: %s [OPTION]... FILE [OUTPUT]\n"
      "       %s [OPTION]... FILE FILE FILE...\n"
      "       %s [OPTION]... -o PAGE FILE\n"
      "       %s [OPTION]... - [-o PAGE]\n"
      "       %s\n"
      "Converts plain text files into HTML pages. FILE is a file, a wildcard pattern\n"
      "in quotes (\"*.txt\") or a folder (\"docs\", \"docs/\" and \".\" name folders too),\n"
      "whose every file is converted; each page is written beside its text, or into\n"
      "the folder OUTPUT names. Three or more existing files or folders are each\n"
      "converted. \"-\" reads the text from standard input and writes its page to\n"
      "standard output. Without arguments the preferences window opens.\n"
      "\n"
      "What is never touched:\n"
      "  A file at a page's name is replaced only when it is a page Quorvel wrote.\n"
      "  Anything else there (a page written by hand or by another tool, a link, a\n"
      "  device) is kept, its text is not converted, and the run goes on and ends\n"
      "  with exit status 1.\n"
      "  In a folder or a pattern's set, a file that holds no text (a NUL byte in its\n"
      "  first 8,000 bytes and no byte-order mark) is passed over; a file named on\n"
      "  its own is always converted.\n"
      "  A link to a folder is followed only to a folder inside the one being\n"
      "  converted, and the folders the pages are written into are never converted\n"
      "  themselves.\n"
      "  A name that exists exactly is that file or folder, even when it holds \"*\"\n"
      "  or \"?\".\n"
      "\n"
      "Options (an argument that names an existing file is that file; after \"--\"\n"
      "every argument is a file):\n"
      "  -o, --output PAGE   write the page of the one FILE to exactly PAGE\n"
      "                        (\"-\" for standard output)\n"
      "      --force         replace whatever lies at a page's name (a link is\n"
      "                        replaced itself, never written through)\n"
      "  -n, --dry-run       say what would be written and what passed over, and\n"
      "                        write nothing\n"
      "  -u, --update        pass over a text whose page is newer than it, the\n"
      "                        settings file, the meta tags and the template\n"
      "  -j, --jobs N        write N pages at once (0 or 1: one by one)\n"
      "  -q, --quiet         say nothing but errors\n"
      "  -v, --verbose       say each page written and each file passed over, and\n"
      "                        sum the run up\n"
      "      --set KEY=VALUE use a setting for this run only (the file is not\n"
      "                        changed); KEY is one of the settings file's:\n",
      n, n, n, n, n);
  // The key list starts with a 23-space indent, puts a space before each key, a comma after every
  // key but the last, and wraps to a fresh indent (width 23 again) when the next key would pass
  // column 78.
  std::string keys = "                       ";
  size_t width = keys.size();
  const std::vector<std::u16string_view> names = TConfig::KeyNames();
  for (size_t k = 0; k < names.size(); ++k) {
    const std::string key = ToUtf8(names[k]) + (k + 1 < names.size() ? "," : "");
    if (width + key.size() + 1 > 78) {
      keys += "\n                       ";
      width = 23;
    }
    keys += " " + key;
    width += key.size() + 1;
  }
  std::printf("%s\n", keys.c_str());
  // One line per named setting: its option, its help, and the KEY=VALUE it stands for.
  for (const TNamedSetting& named : NamedSettings)
    std::printf("      %-14s  %s (%s=%s)\n", ToUtf8(named.Option).c_str(), ToUtf8(named.Help).c_str(),
                ToUtf8(named.Key).c_str(), ToUtf8(named.Value).c_str());
  std::printf(
      "      --template FILE pour each page into FILE in place of its placeholder\n"
      "                        (TemplateFileName=FILE; set ConversionMacro too)\n"
      "  -h, --help          this text\n"
      "      --version       the version\n"
      "\n"
      "On a terminal, a run over a folder or a pattern shows its progress after a\n"
      "second and ends with a summary.\n"
      "\n"
      "Exit status: 0 done; 1 a file could not be converted, or was kept; 2 the\n"
      "command line was wrong.\n"
      "\n"
      "Settings: %squorvel.Ini and %sMetaTags.txt\n"
      "More: man %s, and the help page %s\n",
      settings.c_str(), settings.c_str(), n, ToUtf8(TConfig::HelpFileName()).c_str());
}

// The order of the checks matters: usage errors and help come before anything is loaded, and the
// window cases come before --set is applied.
int RunMode(const std::vector<std::u16string>& args, const std::function<int()>& interactiveStart) {
  const TCommandLine line = ReadCommandLine(args, Exists, TConfig::IsKeyName);
  if (!line.Error.empty()) return UsageError(line.Error);
  const TRunOptions& options = line.Options;
  if (options.Help) {
    PrintUsage();
    return 0;
  }
  if (options.Version) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  const std::vector<std::u16string>& paths = line.Paths;
  const size_t N = paths.size();
  // No paths with an option is a usage error; no paths and no option opens the window.
  if (N == 0) return line.AnyOption ? UsageError(u"no file to convert") : interactiveStart();
  // "-" anywhere in the paths means standard input, and then it must be the only path.
  const bool fromInput = std::find(paths.begin(), paths.end(), u"-") != paths.end();
  if (fromInput && N > 1) return UsageError(u"'-' reads the one text from standard input: give no other file");
  // Unless reading standard input, --output needs exactly one path that is neither a pattern nor
  // an existing folder.
  if (options.Output && !fromInput && (N > 1 || IsWildcardSource(paths[0]) || DirectoryExists(paths[0])))
    return UsageError(u"'--output' writes the page of one file: give one file");
  const std::u16string A1 = paths[0];
  const std::u16string A2 = N > 1 ? paths[1] : u"";
  const bool allExist = std::all_of(paths.begin(), paths.end(), Exists);
  // Three names that are not all there mean the window, as they always did;
  // with options they can only mean files.
  if (N >= 3 && !ContainsStr(A1, u".htm") && !allExist && !line.AnyOption) return interactiveStart();
  // The --set values go into the in-memory AppConfig only here, after every window case has
  // returned, so they never reach the window.
  if (!options.Settings.empty()) AppConfig->LoadSettings(options.Settings);

  TConversion run(options);
  try {
    if (fromInput) {
      // "-o -" with standard input means standard output, passed as no page.
      run.ConvertStandardInput(options.Output && *options.Output != u"-" ? options.Output : std::nullopt);
    } else if (options.Output) {
      if (*options.Output == u"-") {
        // "--output -" with a file reads its bytes directly, bypassing RequireSource, the ".htm"
        // check and the report; a dry run writes nothing.
        std::string text = ReadFileBytes(A1);
        TStandardOutput out;
        if (!options.DryRun) Converter->ConvertTextToSink(text, out);
      } else {
        run.ConvertTo(A1, *options.Output);
      }
    } else if (N == 2 && ContainsStr(A2, u".htm")) {
      run.Convert(A1, A2);
      // Success is not claimed for a run that left a page unwritten, nor
      // for one that wrote none.
      if (!run.KeptAny() && !run.Quiet() && !options.DryRun) ShowMessage(u"Success", A1 + u" converted to " + A2);
    } else if (ContainsStr(A1, u".htm")) {
      // A first path holding ".htm" ends the run with only a message box and the report's exit
      // code.
      ShowMessage(u"Invalid File", u"Cannot convert HTML files.");
    } else if (N >= 3) {
      // What a shell makes of an unquoted pattern: every name on its own.
      for (const std::u16string& source : paths) run.ConvertOne(source);
    } else if (N == 2 && FileExists(A2)) {
      // Two existing files are each converted beside themselves, not the first into the second.
      run.ConvertOne(A1);
      run.ConvertOne(A2);
    } else if (N == 2) {
      // Two paths where the second is not an existing file: the second is the destination, folder
      // or name.
      run.Convert(A1, A2);
    } else {
      // One path: its page beside it, or its folder's or pattern's pages beside their texts.
      run.ConvertOne(A1);
    }
  } catch (...) {
    // What was kept before the error is told too.
    run.Finish();
    // Finish runs before the rethrow so what was kept is still told; RunProgram then shows the
    // error.
    throw;
  }
  return run.Finish();
}

}  // namespace

// The converter exists for the whole of RunMode, the interactive start included, and is reset on
// the normal return and on a caught std::exception alike.
int RunProgram(const std::vector<std::u16string>& args, const std::function<int()>& interactiveStart) {
  try {
    Converter = std::make_unique<TQuorvel>();
    const int code = RunMode(args, interactiveStart);
    Converter.reset();
    return code;
  } catch (const std::exception& error) {
    Converter.reset();
    // Whatever RunMode raised as a std::exception ends as an error box and exit code 1, not code
    // 2.
    ShowApplicationError(error);
    return 1;
  }
}
