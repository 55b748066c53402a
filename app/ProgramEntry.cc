#include "app/ProgramEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>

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

// A source without wildcards must name something: a mistyped name is an
// error, not a run that converts nothing. A pattern may match nothing.
void RequireSource(const std::u16string& source) {
  if (!HasWildcards(source) && !Exists(source)) throw FileOpenError(ToUtf8(ExpandFileName(source)), ENOENT);
}

// A destination that names an existing folder means that folder, with or
// without its final delimiter.
std::u16string AsDestination(std::u16string destination) {
  if (!destination.empty() && !IsPathDelimiter(destination.back()) && DirectoryExists(destination))
    destination += LevelDelimiterOf(destination);
  return destination;
}

void ConvertOneSource(const std::u16string& source) {
  if (ContainsStr(source, u".htm")) {
    ShowMessage(u"Invalid File", u"Cannot convert HTML files.");
    return;
  }
  RequireSource(source);
  ConvertFiles(source, ChangeFileExt(source, u".html"));
}

void PrintUsage() {
  const std::string name = ToUtf8(ConverterFileName);
  const std::string settings = ToUtf8(SettingsFolderFor(AppDir));
  std::printf(
      "Usage: %s FILE [OUTPUT]\n"
      "       %s FILE FILE FILE...\n"
      "       %s\n"
      "Converts plain text files into HTML pages. FILE is a file, a wildcard pattern in quotes (\"*.txt\") or a\n"
      "folder, whose every file is converted; each page is written beside its text, or into the folder OUTPUT\n"
      "names. Three or more existing files or folders are each converted. Without arguments the preferences\n"
      "window opens.\n"
      "\n"
      "Settings: %squorvel.Ini and %sMetaTags.txt\n"
      "More: man %s, and the help page %s\n",
      name.c_str(), name.c_str(), name.c_str(), settings.c_str(), settings.c_str(), name.c_str(),
      ToUtf8(TConfig::HelpFileName()).c_str());
}

int RunMode(const std::vector<std::u16string>& args, const std::function<int()>& interactiveStart) {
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
  const auto allExist = [&] { return std::all_of(args.begin(), args.end(), Exists); };
  if (N == 2 && ContainsStr(A2, u".htm")) {
    RequireSource(A1);
    ConvertFiles(A1, AsDestination(A2));
    ShowMessage(u"Success", A1 + u" converted to " + A2);
  } else if (ContainsStr(A1, u".htm")) {
    ShowMessage(u"Invalid File", u"Cannot convert HTML files.");
  } else if (N >= 3 && allExist()) {
    // What a shell makes of an unquoted pattern: every name on its own.
    for (const std::u16string& source : args) ConvertOneSource(source);
  } else if (N == 2 && FileExists(A2)) {
    ConvertOneSource(A1);
    ConvertOneSource(A2);
  } else if (N == 2) {
    RequireSource(A1);
    ConvertFiles(A1, AsDestination(A2));
  } else if (N == 1) {
    ConvertOneSource(A1);
  } else {
    return interactiveStart();
  }
  return 0;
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
