#include "shell/DesktopEntries.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "common/Errors.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
#include "platform/DataHome.h"
#include "platform/PathRules.h"

namespace {

// The escapes of a desktop file's string values.
std::string EscapedValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string DoubledPercent(std::string_view text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  return out;
}

// Verb as a file name: a delimiter would make it a path.
std::u16string FileNameOf(std::u16string_view verb) {
  std::u16string name(verb);
  for (auto& c : name)
    if (IsPathDelimiter(c)) c = u'_';
  return name.empty() ? std::u16string(u"_") : name;
}

constexpr std::string_view Comment = "Convert to an HTML page";

std::string OpenWithEntry(const std::u16string& exePath, const std::string& name) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + name + "\n"
         "Comment=" + std::string(Comment) + "\n"
         "Exec=" + DesktopExecArgument(exePath) + " %f\n"
         "MimeType=text/plain;inode/directory;\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

std::string DolphinServiceMenu(const std::u16string& exePath, const std::string& name) {
  return "[Desktop Entry]\n"
         "Type=Service\n"
         "MimeType=application/octet-stream;inode/directory;\n"
         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
         "X-KDE-Priority=TopLevel\n"
         "Actions=convert;\n"
         "\n"
         "[Desktop Action convert]\n"
         "Name=" + name + "\n"
         "Exec=" + DesktopExecArgument(exePath) + " %f\n";
}

// The selection comes one path a line; a path with a line break in it cannot
// be told apart from two, which is the file manager's limit, not ours.
std::string NautilusScript(const std::u16string& exePath) {
  return "#!/bin/sh\n"
         "# Converts each selected file or folder, one run of the converter per path.\n"
         "converter=" + ShellQuoted(exePath) + "\n"
         "printf '%s\\n' \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" | while IFS= read -r path; do\n"
         "  if [ -n \"$path\" ]; then \"$converter\" \"$path\" </dev/null; fi\n"
         "done\n";
}

// The file manager puts every selected path, quoted, in place of %F; the
// shell loop hands them to the converter one at a time.
std::string NemoAction(const std::u16string& exePath, const std::string& name) {
  const std::string exec = "/bin/sh -c 'for path do \"$0\" \"$path\" </dev/null; done' " +
                           DoubledPercent(ShellQuoted(exePath)) + " %F";
  return "[Nemo Action]\n"
         "Name=" + DoubledPercent(name) + "\n"
         "Comment=" + std::string(Comment) + "\n"
         "Exec=" + EscapedValue(exec) + "\n"
         "Selection=notnone\n"
         "Extensions=any;\n";
}

// Executable for whoever may read it; true when it is (or now is) so for us.
bool MakeExecutable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (st.st_mode & S_IXUSR) return true;
  return ::chmod(path.c_str(), (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2)) == 0;
}

void WriteEntry(const TDesktopEntry& entry, const std::u16string& dataHome) {
  const std::u16string fileName = dataHome + entry.RelativePath;
  const std::string path = ToUtf8(fileName);
  bool same = false;
  if (FileExists(fileName)) {
    try {
      same = ReadFileBytes(fileName) == entry.Content;
    } catch (const std::exception&) {
      // Unreadable: replace it.
    }
  }
  if (!same) {
    MakeFolders(ExtractFilePath(fileName));
    WriteFileReplacing(fileName, entry.Content);
  }
  if (entry.Executable && !MakeExecutable(path))
    throw FileCreateError(path, errno);
}

}  // namespace

std::string DesktopExecArgument(std::u16string_view Arg) {
  std::string quoted = "\"";
  for (char c : ToUtf8(Arg)) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return EscapedValue(DoubledPercent(quoted));
}

std::string ShellQuoted(std::u16string_view Arg) {
  std::string quoted = "'";
  for (char c : ToUtf8(Arg)) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

std::vector<TDesktopEntry> DesktopEntriesFor(const std::u16string& ExePath, const std::u16string& Verb) {
  const std::string name = EscapedValue(ToUtf8(Verb));
  const std::u16string fileName = LowerAscii(FileNameOf(Verb));
  return {
      {u"applications/" + fileName + u".desktop", OpenWithEntry(ExePath, name), false},
      {u"kio/servicemenus/" + fileName + u".desktop", DolphinServiceMenu(ExePath, name), true},
      {u"nautilus/scripts/" + FileNameOf(Verb), NautilusScript(ExePath), true},
      {u"nemo/actions/" + fileName + u".nemo_action", NemoAction(ExePath, name), false},
  };
}

void WriteDesktopEntries(const std::u16string& ExePath, const std::u16string& Verb, const std::u16string& DataHome) {
  std::exception_ptr first;
  for (const auto& entry : DesktopEntriesFor(ExePath, Verb)) {
    try {
      WriteEntry(entry, DataHome);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void WriteDesktopEntries(const std::u16string& ExePath, const std::u16string& Verb) {
  WriteDesktopEntries(ExePath, Verb, UserDataHome());
}
