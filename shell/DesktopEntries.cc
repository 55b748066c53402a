#include "shell/DesktopEntries.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "common/Errors.h"
#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
#include "platform/Registry.h"

extern char** environ;

namespace {

// The escapes of a key file's string values; a leading blank would be
// trimmed by the reader, so it is written "\s".
std::string EscapedValue(std::string_view text) {
  std::string out;
  bool leading = true;
  for (char c : text) {
    leading = leading && c == ' ';
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += leading ? "\\s" : " "; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// One item of a key file's list value: a value with its ";" escaped.
std::string ListItem(std::string_view text) {
  std::string out;
  for (char c : EscapedValue(text)) {
    if (c == ';') out.push_back('\\');
    out.push_back(c);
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

std::string SingleQuoted(std::string_view bytes) {
  std::string quoted = "'";
  for (char c : bytes) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

// Verb as a file name: a delimiter would make it a path.
std::u16string FileNameOf(std::u16string_view verb) {
  std::u16string name(verb);
  for (auto& c : name)
    if (IsPathDelimiter(c)) c = u'_';
  return name.empty() ? std::u16string(u"_") : name;
}

// Each entry's Mark: lines that verbsmith has written into that file from
// its first form on.
constexpr std::string_view Comment = "Comment=Convert to an HTML page";
constexpr std::string_view DolphinActions = "Actions=convert;";
constexpr std::string_view ScriptPurpose =
    "# Converts each selected file or folder, one run of the converter per path.";

// The desktop's MIME cache in a folder of application entries, which the
// desktop's tools build from the entries' MimeType keys.
constexpr std::u16string_view MimeCacheName = u"mimeinfo.cache";
// Where the registry store keeps the classes root below the data folder.
constexpr std::u16string_view StoreRelativePath = u"quorvel/classes-root.reg";

// The Open With entry claims no MIME type: once the desktop's MIME cache is
// built, a claim of folders or text files would make it their default
// opener, so that opening a folder from any program converted its tree.
// Without one it is offered where the user picks a program himself ("Open
// With Other Application"). GLib refuses an entry whose program, read before
// "%%" is expanded, cannot be found, so the program is run through /bin/sh
// with its path as an argument; TryExec, never expanded, hides the entry
// once the converter is gone.
std::string OpenWithEntry(const std::u16string& exePath, const std::string& name) {
  std::string entry = "[Desktop Entry]\nType=Application\n";
  entry += "Name=" + name + "\n";
  entry += std::string(Comment) + "\n";
  entry += "TryExec=" + EscapedValue(ToUtf8(exePath)) + "\n";
  entry +=
      "Exec=/bin/sh -c " + DesktopExecArgument(u"exec \"$0\" \"$@\"") + " " + DesktopExecArgument(exePath) + " %f\n";
  entry += "NoDisplay=true\nTerminal=false\n";
  return entry;
}

std::string DolphinServiceMenu(const std::u16string& exePath, const std::string& name) {
  std::string menu =
      "[Desktop Entry]\n"
      "Type=Service\n"
      "MimeType=application/octet-stream;inode/directory;\n"
      "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
      "X-KDE-Priority=TopLevel\n";
  menu += std::string(DolphinActions) + "\n\n[Desktop Action convert]\n";
  menu += "Name=" + name + "\n";
  menu += "Exec=" + DesktopExecArgument(exePath) + " %f\n";
  return menu;
}

// Path bytes with "%XX" for every byte but letters, digits and "-._~/": the
// form the Nemo action's script decodes, ASCII and free of quotes.
std::string PercentEncoded(std::string_view bytes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_' || b == '~' || b == '/') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(Hex[b >> 4]);
      out.push_back(Hex[b & 15]);
    }
  }
  return out;
}

// The awk programs that decode file addresses. d(s) gives the path s
// decodes to as a single-quoted shell word ("'" as '\''), or "" for a broken
// escape or a NUL byte; main(from, to) gives every "file:///" address among
// ARGV[from..to) so, one blank apart, each other address left out. The
// words go out on one line, which the scripts take back with eval: awk has
// no portable way to write the NUL bytes that would part the paths
// otherwise. Only BEGIN runs, so no argument is ever read as a file or an
// assignment. They hold no "%" (awk reads "\045" as one) and no "'"
// ("\047"), to stand inside single quotes and inside Nemo's command.
constexpr std::string_view AwkDecoding =
    R"awk(function d(s,  o, i, c, h, l) { o = ""; for (i = 1; i <= length(s); i++) { )awk"
    R"awk(c = substr(s, i, 1); if (c == "\045") { if (i + 2 > length(s)) return ""; )awk"
    R"awk(h = index(X, toupper(substr(s, i + 1, 1))); l = index(X, toupper(substr(s, i + 2, 1))); )awk"
    R"awk(if (h == 0 || l == 0 || h + l == 2) return ""; c = sprintf("\045c", h * 16 + l - 17); i += 2 } )awk"
    R"awk(if (c == "\047") c = "\047\\\047\047"; o = o c } return "\047" o "\047" } )awk"
    R"awk(function main(from, to,  o, i, p) { o = ""; for (i = from; i < to; i++) )awk"
    R"awk(if (substr(ARGV[i], 1, 8) == "file:///") { p = d(substr(ARGV[i], 8)); if (p != "") o = o " " p } )awk"
    R"awk(return o } )awk";
// Nemo's: the last argument is the converter (percent-encoded), the others
// the addresses; it prints the converter first, and fails without one.
constexpr std::string_view NemoAwkMain =
    R"awk(BEGIN { X = "0123456789ABCDEF"; o = d(ARGV[ARGC - 1]); if (o == "") exit 1; )awk"
    R"awk(printf "\045s\045s", o, main(1, ARGC - 1) })awk";
// The Nautilus script's: every argument is an address.
constexpr std::string_view UriListAwkMain = R"awk(BEGIN { X = "0123456789ABCDEF"; printf "\045s", main(1, ARGC) })awk";

// Nautilus runs the script through GLib's launcher from a command line of
// its own, with the selected names as arguments: on the way the launcher
// reads each "%" as the start of a code and drops or changes it, so a name
// holding one arrives changed. The selection is therefore read from
// NAUTILUS_SCRIPT_SELECTED_URIS, one address a line, in which every "%" and
// line break of a name is escaped; only an address of a local file is
// converted. The arguments serve only when the variable is not there at
// all (the script run by hand), a path starting with "-" given as
// "./-name" so that it never reads as an option. Once the converter is gone
// the script says so rather than failing without a word.
std::string NautilusScript(const std::u16string& exePath) {
  const std::string decoder = SingleQuoted(std::string(AwkDecoding) + std::string(UriListAwkMain));
  std::string script = "#!/bin/sh\n" + std::string(ScriptPurpose) + "\n";
  script += "converter=" + ShellQuoted(exePath) + "\n";
  script +=
      "if [ ! -x \"$converter\" ]; then\n"
      "  message=\"Quorvel is not installed any more: $converter is missing. To take this entry away, delete $0.\"\n"
      "  zenity --error --no-markup --text=\"$message\" 2>/dev/null || printf '%s\\n' \"$message\" >&2\n"
      "  exit 1\n"
      "fi\n"
      "if [ -n \"${NAUTILUS_SCRIPT_SELECTED_URIS+set}\" ]; then\n"
      "  IFS='\n"
      "'\n"
      "  set -f\n";
  script += "  eval \"set -- $(LC_ALL=C awk " + decoder + " $NAUTILUS_SCRIPT_SELECTED_URIS)\"\n";
  script +=
      "  set +f\n"
      "  unset IFS\n"
      "fi\n"
      "for path do\n"
      "  case $path in\n"
      "    '') continue ;;\n"
      "    -*) path=./$path ;;\n"
      "  esac\n"
      "  \"$converter\" \"$path\" </dev/null\n"
      "done\n";
  return script;
}

// Nemo puts each selected item's file address for %U, in double quotes
// (Quote=double); addresses hold no quote, backslash or blank, so each
// arrives whole, and the script decodes them and runs the converter once per
// path with /dev/null as its input. Nemo stops expanding at the first "%"
// that starts none of its codes, so nothing before %U holds a "%"; the
// converter after it is percent-encoded with each "%" written "%''", which
// the shell reads as "%" and Nemo as no code. The line is ASCII whatever the
// install folder is called. Dependencies hides the action once the
// converter is gone; it names the path as it is, so it is left out for a
// path that is not UTF-8, which the file could not hold.
std::string NemoAction(const std::u16string& exePath, const std::string& name) {
  const std::string script = "eval \"set -- $(LC_ALL=C awk " +
                             SingleQuoted(std::string(AwkDecoding) + std::string(NemoAwkMain)) +
                             " \"$@\")\"; [ $# -gt 0 ] || exit 1; c=$1; shift; "
                             "for p do \"$c\" \"$p\" </dev/null; done";
  std::string converter;
  for (char c : SingleQuoted(PercentEncoded(ToUtf8(exePath)))) {
    converter.push_back(c);
    if (c == '%') converter += "''";
  }
  const std::string path = ToUtf8(exePath);
  std::string action = "[Nemo Action]\n";
  action += "Name=" + name + "\n";
  action += std::string(Comment) + "\n";
  action += "Exec=" + EscapedValue("/bin/sh -c " + SingleQuoted(script) + " sh %U " + converter) + "\n";
  if (IsStrictUtf8(path)) action += "Dependencies=" + ListItem(path) + ";\n";
  action += "Quote=double\nSelection=notnone\nExtensions=any;\n";
  return action;
}

// Whether text holds line as one of its lines.
bool HasLine(std::string_view text, std::string_view line) {
  for (size_t at = text.find(line); at != std::string_view::npos; at = text.find(line, at + 1)) {
    const size_t end = at + line.size();
    if ((at == 0 || text[at - 1] == '\n') && (end == text.size() || text[end] == '\n')) return true;
  }
  return false;
}

bool IsOurs(const TDesktopEntry& entry, std::string_view content) { return HasLine(content, entry.Mark); }

// Executable for whoever may read it; true when it is (or now is) so for us.
bool MakeExecutable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (st.st_mode & S_IXUSR) return true;
  return ::chmod(path.c_str(), (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2)) == 0;
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

std::string Capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// Whether the entry can be written at all: a key file must be UTF-8.
bool CanHold(const TDesktopEntry& entry) { return !entry.KeyFile || IsStrictUtf8(entry.Content); }

void WriteEntry(const TDesktopEntry& entry, const std::u16string& dataHome) {
  const std::u16string fileName = dataHome + entry.RelativePath;
  const std::string path = ToUtf8(fileName);
  if (!CanHold(entry))
    throw FileCreateError(path, (Capitalized(entry.Title) +
                                 " would name the program by its path, which is not valid UTF-8, and this file must "
                                 "be UTF-8 to be read at all")
                                    .c_str());
  bool same = false;
  if (FileExists(fileName)) {
    const std::string present = ReadFileBytes(fileName);
    same = present == entry.Content;
    if (!same && !IsOurs(entry, present))
      throw FileCreateError(path,
                            (Capitalized(entry.Title) +
                             " is not written: a file that verbsmith did not write lies there, and is left as it is")
                                .c_str());
  }
  if (!same) {
    MakeFolders(ExtractFilePath(fileName));
    WriteFileReplacing(fileName, entry.Content);
  }
  if (entry.Executable && !MakeExecutable(path)) throw FileCreateError(path, errno);
}

// Raises the one error, or one naming every error in turn.
[[noreturn]] void RaiseAll(const std::vector<std::exception_ptr>& errors) {
  if (errors.size() == 1) std::rethrow_exception(errors[0]);
  std::string text;
  for (const auto& error : errors) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      if (!text.empty()) text += '\n';
      text += e.what();
    }
  }
  throw EFileCreateError(text);
}

// Runs argv[0], found on the search path, with nothing to read or show, and
// waits for it; true when it ended with code 0.
bool RunQuietly(const std::vector<std::string>& argv) {
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  args.reserve(copy.size() + 1);
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t pid;
  const int err = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the MIME cache beside the Open With entry names it while the file
// there is ours or gone: a claim of ours, of an earlier form, that no
// longer holds. Someone else's file at that place is his to claim with.
bool HasStaleClaim(const TDesktopEntry& openWith, const std::u16string& dataHome) {
  const std::u16string entryFile = dataHome + openWith.RelativePath;
  const std::u16string cache = ExtractFilePath(entryFile) + std::u16string(MimeCacheName);
  if (!FileExists(cache)) return false;
  try {
    if (FileExists(entryFile) && !IsOurs(openWith, ReadFileBytes(entryFile))) return false;
    const std::string text = ReadFileBytes(cache);
    const std::string name = ToUtf8(ExtractFileName(entryFile));
    for (const char before : {'=', ';'})
      if (text.find(before + name + ";") != std::string::npos) return true;
  } catch (const std::exception&) {
    // Unreadable: no reader of the desktop's can take a claim from it either.
  }
  return false;
}

// Builds the cache again from the entries there, with the desktop's own
// tool, when it holds a stale claim; raises when it still does.
void RefreshMimeCache(const TDesktopEntry& openWith, const std::u16string& dataHome) {
  if (!HasStaleClaim(openWith, dataHome)) return;
  const std::u16string folder = ExtractFilePath(dataHome + openWith.RelativePath);
  RunQuietly({"update-desktop-database", "-q", ToUtf8(folder)});
  if (HasStaleClaim(openWith, dataHome))
    throw FileCreateError(
        ToUtf8(folder + std::u16string(MimeCacheName)),
        ("The MIME cache still makes " + openWith.Title +
         " an opener of some file types; run update-desktop-database " + ToUtf8(folder) + " to build it again")
            .c_str());
}

// The store once it holds no value: a file in the store's own form with
// empty keys only.
bool IsEmptyStore(const std::u16string& file) {
  TRegStore store;
  try {
    if (!ParseRegStore(ReadFileBytes(file), store)) return false;
  } catch (const std::exception&) {
    return false;
  }
  for (const auto& [path, key] : store.Keys)
    if (!key.Values.empty()) return false;
  return true;
}

void RemoveFile(const std::u16string& fileName, std::vector<std::exception_ptr>& errors) {
  if (::unlink(ToUtf8(fileName).c_str()) != 0 && errno != ENOENT)
    errors.push_back(std::make_exception_ptr(
        EFileCreateError("Cannot remove file \"" + ToUtf8(fileName) + "\". " + std::strerror(errno))));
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

std::string ShellQuoted(std::u16string_view Arg) { return SingleQuoted(ToUtf8(Arg)); }

std::vector<TDesktopEntry> DesktopEntriesFor(const std::u16string& ExePath, const std::u16string& Verb) {
  const std::string name = EscapedValue(ToUtf8(Verb));
  const std::u16string fileName = LowerAscii(FileNameOf(Verb));
  return {
      {u"applications/" + fileName + u".desktop", OpenWithEntry(ExePath, name), false, true, "the Open With entry",
       std::string(Comment)},
      {u"kio/servicemenus/" + fileName + u".desktop", DolphinServiceMenu(ExePath, name), true, true,
       "Dolphin's service menu", std::string(DolphinActions)},
      {u"nautilus/scripts/" + FileNameOf(Verb), NautilusScript(ExePath), true, false, "the Nautilus script",
       std::string(ScriptPurpose)},
      {u"nemo/actions/" + fileName + u".nemo_action", NemoAction(ExePath, name), false, true, "Nemo's action",
       std::string(Comment)},
  };
}

void WriteDesktopEntries(const std::u16string& ExePath, const std::u16string& Verb, const std::u16string& DataHome) {
  const auto entries = DesktopEntriesFor(ExePath, Verb);
  std::vector<std::exception_ptr> errors;
  for (const auto& entry : entries) {
    try {
      WriteEntry(entry, DataHome);
    } catch (...) {
      errors.push_back(std::current_exception());
    }
  }
  try {
    RefreshMimeCache(entries[0], DataHome);
  } catch (...) {
    errors.push_back(std::current_exception());
  }
  if (!errors.empty()) RaiseAll(errors);
}

bool DesktopEntriesAreWritten(const std::u16string& ExePath, const std::u16string& Verb,
                              const std::u16string& DataHome) {
  const auto entries = DesktopEntriesFor(ExePath, Verb);
  for (const auto& entry : entries) {
    if (!CanHold(entry)) continue;
    const std::u16string fileName = DataHome + entry.RelativePath;
    if (!FileExists(fileName)) return false;
    std::string present;
    try {
      present = ReadFileBytes(fileName);
    } catch (const std::exception&) {
      continue;  // nothing the registrar could mend
    }
    if (present != entry.Content) {
      if (IsOurs(entry, present)) return false;
      continue;  // someone else's file, which stays
    }
    if (entry.Executable && !IsExecutable(ToUtf8(fileName))) return false;
  }
  return !HasStaleClaim(entries[0], DataHome);
}

void RemoveDesktopEntries(const std::u16string& Verb, const std::u16string& DataHome) {
  const auto entries = DesktopEntriesFor(u"", Verb);
  std::vector<std::exception_ptr> errors;
  for (const auto& entry : entries) {
    const std::u16string fileName = DataHome + entry.RelativePath;
    if (!FileExists(fileName)) continue;
    try {
      if (IsOurs(entry, ReadFileBytes(fileName))) RemoveFile(fileName, errors);
    } catch (...) {
      errors.push_back(std::current_exception());
    }
  }
  const std::u16string store = DataHome + std::u16string(StoreRelativePath);
  if (FileExists(store) && IsEmptyStore(store)) RemoveFile(store, errors);
  // The store's folder is ours alone; it goes once it is empty.
  ::rmdir(ToUtf8(ExtractFilePath(store)).c_str());
  try {
    RefreshMimeCache(entries[0], DataHome);
  } catch (...) {
    errors.push_back(std::current_exception());
  }
  if (!errors.empty()) RaiseAll(errors);
}
