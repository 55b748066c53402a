#include "app/ProgramEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

#include "common/Errors.h"
#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/VantrilStrings.h"
#include "engine/Config.h"
#include "engine/FileSet.h"
#include "engine/Quorvel.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBox.h"
#include "shell/ProgramNames.h"

std::vector<std::u16string> CountedArguments(std::vector<std::u16string> args) {
  std::erase_if(args, [](const std::u16string& arg) { return arg.empty(); });
  return args;
}

namespace {

constexpr const char* kVersion = QUORVEL_VERSION_TEXT;

bool Exists(const std::u16string& path) { return FileExists(path) || DirectoryExists(path); }

// What the options among the arguments ask of this run.
struct TRunOptions {
  bool Force = false;
};

// Takes the options out of args. An argument is an option only where no
// file or folder of its name exists, so that such a file is still that file.
TRunOptions TakeOptions(std::vector<std::u16string>& args) {
  TRunOptions options;
  std::erase_if(args, [&options](const std::u16string& arg) {
    if (arg != u"--force" || Exists(arg)) return false;
    options.Force = true;
    return true;
  });
  return options;
}

// The pages a run kept, told when it ends: one box for a tree, not one a file.
class TKeptPages final : public TFileSetObserver {
 public:
  void Kept(const std::u16string& page) override { Pages_.push_back(ExpandFileName(page)); }
  bool Any() const { return !Pages_.empty(); }
  void Tell() const {
    constexpr size_t kShown = 20;
    std::u16string text =
        u"These files were not written by Quorvel, so they were kept and their pages were not written "
        u"(--force replaces them):";
    for (size_t i = 0; i < Pages_.size() && i < kShown; ++i) text += u"\n" + Pages_[i];
    if (Pages_.size() > kShown) text += u"\nand " + FromUtf8(std::to_string(Pages_.size() - kShown)) + u" more";
    ShowMessage(u"Pages Not Written", text);
  }

 private:
  std::vector<std::u16string> Pages_;
};

// One run of the converter over the arguments' files.
class TConversion {
 public:
  explicit TConversion(const TRunOptions& options) {
    Options_.Force = options.Force;
    Options_.Observer = &Kept_;
  }

  // A source without wildcards must name something: a mistyped name is an
  // error, not a run that converts nothing. A pattern may match nothing.
  static void RequireSource(const std::u16string& source) {
    if (!IsWildcardSource(source) && !Exists(source)) throw FileOpenError(ToUtf8(ExpandFileName(source)), ENOENT);
  }

  void Convert(const std::u16string& source, const std::u16string& destination) {
    RequireSource(source);
    ConvertFiles(FolderSourceAsNamed(source), AsDestination(destination), Options_);
  }

  // One source on its own: its page beside it, an HTML file refused.
  void ConvertOne(const std::u16string& source) {
    if (ContainsStr(source, u".htm")) {
      ShowMessage(u"Invalid File", u"Cannot convert HTML files.");
      return;
    }
    RequireSource(source);
    const std::u16string named = FolderSourceAsNamed(source);
    ConvertFiles(named, ChangeFileExt(named, u".html"), Options_);
  }

  // Tells what was kept; the exit code of the run.
  int Finish() const {
    if (!Kept_.Any()) return 0;
    Kept_.Tell();
    return 1;
  }
  bool KeptAny() const { return Kept_.Any(); }

 private:
  // A destination that names an existing folder means that folder, with or
  // without its final delimiter.
  static std::u16string AsDestination(std::u16string destination) {
    if (!destination.empty() && !IsPathDelimiter(destination.back()) && DirectoryExists(destination))
      destination += LevelDelimiterOf(destination);
    return destination;
  }

  TKeptPages Kept_;
  TFileSetOptions Options_;
};

void PrintUsage() {
  const std::string name = ToUtf8(ConverterFileName);
  const std::string settings = ToUtf8(SettingsFolderFor(AppDir));
  std::printf(
      "Usage: %s [--force] FILE [OUTPUT]\n"
      "       %s [--force] FILE FILE FILE...\n"
      "       %s\n"
      "Converts plain text files into HTML pages. FILE is a file, a wildcard pattern in quotes (\"*.txt\") or a\n"
      "folder (\"docs\", \"docs/\" and \".\" name folders too), whose every file is converted; each page is\n"
      "written beside its text, or into the folder OUTPUT names. Three or more existing files or folders are each\n"
      "converted. Without arguments the preferences window opens.\n"
      "\n"
      "What is never touched:\n"
      "  A file at a page's name is replaced only when it is a page Quorvel wrote. Anything else there (a page\n"
      "  written by hand or by another tool, a link, a device) is kept, its text is not converted, and the run\n"
      "  goes on and ends with exit code 1.\n"
      "  In a folder or a pattern's set, a file that holds no text (a NUL byte in its first 8,000 bytes and no\n"
      "  byte-order mark) is passed over; a file named on its own is always converted.\n"
      "  A link to a folder is followed only to a folder inside the one being converted, and the folders the\n"
      "  pages are written into are never converted themselves.\n"
      "  A name that exists exactly is that file or folder, even when it holds \"*\" or \"?\".\n"
      "\n"
      "Options:\n"
      "  --force    replace whatever lies at a page's name (a link is replaced itself, never written through)\n"
      "  --help     this text\n"
      "  --version  the version\n"
      "\n"
      "Pages are written in UTF-16 with a byte-order mark. For UTF-8 pages (with the UTF-8 mark), add the line\n"
      "PageEncoding=UTF-8 to the [Options] section of quorvel.Ini; remove it to go back.\n"
      "\n"
      "Settings: %squorvel.Ini and %sMetaTags.txt\n"
      "More: man %s, and the help page %s\n",
      name.c_str(), name.c_str(), name.c_str(), settings.c_str(), settings.c_str(), name.c_str(),
      ToUtf8(TConfig::HelpFileName()).c_str());
}

int RunMode(std::vector<std::u16string> args, const std::function<int()>& interactiveStart) {
  const TRunOptions options = TakeOptions(args);
  const size_t N = args.size();
  const std::u16string A1 = N > 0 ? args[0] : u"";
  const std::u16string A2 = N > 1 ? args[1] : u"";
  // Options only where no file of that name is meant.
  if (N == 1 && !Exists(A1)) {
    if (A1 == u"--help" || A1 == u"-h") {
      PrintUsage();
      return 0;
    }
    if (A1 == u"--version") {
      std::printf("%s\n", kVersion);
      return 0;
    }
  }
  if (N == 0 || (N >= 3 && !ContainsStr(A1, u".htm") && !std::all_of(args.begin(), args.end(), Exists)))
    return interactiveStart();
  TConversion run(options);
  try {
    if (N == 2 && ContainsStr(A2, u".htm")) {
      run.Convert(A1, A2);
      // Success is not claimed for a run that left a page unwritten.
      if (!run.KeptAny()) ShowMessage(u"Success", A1 + u" converted to " + A2);
    } else if (ContainsStr(A1, u".htm")) {
      ShowMessage(u"Invalid File", u"Cannot convert HTML files.");
    } else if (N >= 3) {
      // What a shell makes of an unquoted pattern: every name on its own.
      for (const std::u16string& source : args) run.ConvertOne(source);
    } else if (N == 2 && FileExists(A2)) {
      run.ConvertOne(A1);
      run.ConvertOne(A2);
    } else if (N == 2) {
      run.Convert(A1, A2);
    } else {
      run.ConvertOne(A1);
    }
  } catch (...) {
    // What was kept before the error is told too.
    run.Finish();
    throw;
  }
  return run.Finish();
}

}  // namespace

int RunProgram(const std::vector<std::u16string>& args, const std::function<int()>& interactiveStart) {
  try {
    Converter = std::make_unique<TQuorvel>();
    const int code = RunMode(args, interactiveStart);
    Converter.reset();
    return code;
  } catch (const std::exception& error) {
    Converter.reset();
    ShowApplicationError(error);
    return 1;
  }
}
