#include "shell/DesktopEntries.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "common/Errors.h"
#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
#include "platform/DataHome.h"
#include "shell/FileManagerEntries.h"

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

// Nautilus hands the selection over as the script's arguments, one path
// each (for local files a name in the folder it makes the working one). The
// variable, one path a line, is read only when there are no arguments: a
// name with a line break in it cannot be told from two names there. A path
// starting with "-" is given as "./-name" so that it never reads as an option.
std::string NautilusScript(const std::u16string& exePath) {
  return "#!/bin/sh\n"
         "# Converts each selected file or folder, one run of the converter per path.\n"
         "converter=" + ShellQuoted(exePath) + "\n"
         "if [ $# -eq 0 ]; then\n"
         "  # Only the variable holds the selection: one path a line.\n"
         "  IFS='\n"
         "'\n"
         "  set -f\n"
         "  set -- $NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\n"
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

// The awk program of the Nemo action: decodes its arguments, of which the
// last is the converter (percent-encoded) and the others are the addresses
// Nemo put for %U; an address that is not "file:///", holds a broken escape
// or would decode to a NUL byte is left out. It prints the converter and
// then each path as single-quoted shell words ("'" as '\'') on one line,
// which the script takes back with eval: awk has no portable way to write
// the NUL bytes that would part the paths otherwise. It holds no "%" (awk
// reads "\045" as one) and no "'" ("\047"), to stand inside the action's
// quotes before %U.
constexpr std::string_view NemoDecoder =
    R"awk(function d(s,  o, i, c, h, l) { o = ""; for (i = 1; i <= length(s); i++) { )awk"
    R"awk(c = substr(s, i, 1); if (c == "\045") { if (i + 2 > length(s)) return ""; )awk"
    R"awk(h = index(X, toupper(substr(s, i + 1, 1))); l = index(X, toupper(substr(s, i + 2, 1))); )awk"
    R"awk(if (h == 0 || l == 0 || h + l == 2) return ""; c = sprintf("\045c", h * 16 + l - 17); i += 2 } )awk"
    R"awk(if (c == "\047") c = "\047\\\047\047"; o = o c } return "\047" o "\047" } )awk"
    R"awk(BEGIN { X = "0123456789ABCDEF"; o = d(ARGV[ARGC - 1]); if (o == "") exit 1; )awk"
    R"awk(for (i = 1; i < ARGC - 1; i++) if (substr(ARGV[i], 1, 8) == "file:///") { )awk"
    R"awk(p = d(substr(ARGV[i], 8)); if (p != "") o = o " " p } printf "\045s", o })awk";

// Nemo puts each selected item's file address for %U, in double quotes
// (Quote=double); addresses hold no quote, backslash or blank, so each
// arrives whole, and the script decodes them and runs the converter once per
// path with /dev/null as its input. Nemo stops expanding at the first "%"
// that starts none of its codes, so nothing before %U holds a "%"; the
// converter after it is percent-encoded with each "%" written "%''", which
// the shell reads as "%" and Nemo as no code. The line is ASCII whatever the
// install folder is called.
std::string NemoAction(const std::u16string& exePath, const std::string& name) {
  const std::string script = "eval \"set -- $(LC_ALL=C awk " + SingleQuoted(NemoDecoder) +
                             " \"$@\")\"; [ $# -gt 0 ] || exit 1; c=$1; shift; "
                             "for p do \"$c\" \"$p\" </dev/null; done";
  std::string converter;
  for (char c : SingleQuoted(PercentEncoded(ToUtf8(exePath)))) {
    converter.push_back(c);
    if (c == '%') converter += "''";
  }
  const std::string exec = "/bin/sh -c " + SingleQuoted(script) + " sh %U " + converter;
  return "[Nemo Action]\n"
         "Name=" + name + "\n"
         "Comment=" + std::string(Comment) + "\n"
         "Exec=" + EscapedValue(exec) + "\n"
         "Quote=double\n"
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
  // A key file that is not UTF-8 is not read at all.
  if (entry.KeyFile && !IsStrictUtf8(entry.Content))
    throw FileCreateError(path, "The program's path is not valid UTF-8, which this file must be");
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

std::string ShellQuoted(std::u16string_view Arg) { return SingleQuoted(ToUtf8(Arg)); }

std::vector<TDesktopEntry> DesktopEntriesFor(const std::u16string& ExePath, const std::u16string& Verb) {
  const std::string name = EscapedValue(ToUtf8(Verb));
  const std::u16string fileName = LowerAscii(FileNameOf(Verb));
  return {
      {u"applications/" + fileName + u".desktop", OpenWithEntry(ExePath, name), false, true},
      {u"kio/servicemenus/" + fileName + u".desktop", DolphinServiceMenu(ExePath, name), true, true},
      {u"nautilus/scripts/" + FileNameOf(Verb), NautilusScript(ExePath), true, false},
      {u"nemo/actions/" + fileName + u".nemo_action", NemoAction(ExePath, name), false, true},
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

void WriteFileManagerEntries(const std::u16string& ExePath, const std::u16string& Verb) {
  WriteDesktopEntries(ExePath, Verb);
}
