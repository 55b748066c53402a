#include "shell/DesktopEntries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/VantrilStrings.h"
#include "tests/SpawnWait.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// --- The file managers' reading of their entries, written from their rules ---

// The value escapes of a key file: \s \n \t \r \\; any other is an error
// that makes the reader drop the value.
std::string UnescapedValue(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\') {
      out.push_back(v[i]);
      continue;
    }
    const char c = i + 1 < v.size() ? v[++i] : 0;
    EXPECT_NE(std::string_view("sntr\\").find(c), std::string_view::npos) << "bad value escape in " << v;
    out.push_back(c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c);
  }
  return out;
}

// The raw value of key in [group], without the blanks after "=" that a
// reader skips; "" when missing.
std::string ValueOf(const std::string& content, const std::string& group, const std::string& key) {
  bool inGroup = false;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '[') {
      inGroup = line == "[" + group + "]";
    } else if (inGroup && line.rfind(key + "=", 0) == 0) {
      return line.substr(std::min(line.find_first_not_of(" \t", key.size() + 1), line.size()));
    }
  }
  return "";
}

// An Exec line as the desktop-entry rules read it: value escapes, then
// arguments split at blanks, double quotes with \" \` \$ \\ inside, no
// reserved character outside quotes, then "%%" and the one-file code %f.
std::vector<std::string> DesktopExecArgv(const std::string& rawExec, const std::string& file) {
  const std::string exec = UnescapedValue(rawExec);
  std::vector<std::string> argv;
  size_t i = 0;
  while (i < exec.size()) {
    if (exec[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    bool quoted = false;
    if (exec[i] == '"') {
      quoted = true;
      for (++i; i < exec.size() && exec[i] != '"'; ++i) {
        if (exec[i] == '\\') {
          const char next = i + 1 < exec.size() ? exec[i + 1] : 0;
          EXPECT_TRUE(next == '"' || next == '`' || next == '$' || next == '\\') << "bad escape in " << exec;
          ++i;
        } else {
          EXPECT_TRUE(exec[i] != '`' && exec[i] != '$') << "unescaped in quotes: " << exec;
        }
        arg.push_back(exec[i]);
      }
      EXPECT_LT(i, exec.size()) << "unterminated quote: " << exec;
      ++i;
    } else {
      for (; i < exec.size() && exec[i] != ' '; ++i) {
        EXPECT_EQ(std::string("\t\n\"'\\><~|&;$*?#()`").find(exec[i]), std::string::npos)
            << "reserved character outside quotes: " << exec;
        arg.push_back(exec[i]);
      }
    }
    std::string expanded;
    for (size_t k = 0; k < arg.size(); ++k) {
      if (arg[k] != '%') {
        expanded.push_back(arg[k]);
      } else if (k + 1 < arg.size() && arg[k + 1] == '%') {
        expanded.push_back('%');
        ++k;
      } else {
        EXPECT_TRUE(!quoted && arg == "%f") << "field code in " << arg;
        expanded = file;
        k = arg.size();
      }
    }
    argv.push_back(expanded);
  }
  return argv;
}

// A command line split into arguments by GLib's shell rules, which Nemo
// spawns directly: blanks part words; '…' is literal; in "…" a backslash
// escapes $ ` " \ and drops a newline, and stays before anything else;
// outside quotes it escapes the next character, and drops a newline; a word
// starting with # starts a comment up to the line's end. No expansions.
std::vector<std::string> ShellParseArgv(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '#' && !inWord) {
      while (i < line.size() && line[i] != '\n') ++i;
    } else if (c == '\'') {
      inWord = true;
      const size_t close = line.find('\'', i + 1);
      EXPECT_NE(close, std::string::npos) << "unterminated quote: " << line;
      if (close == std::string::npos) return words;
      word += line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else if (c == '"') {
      inWord = true;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          const char next = line[i + 1];
          if (next == '\n') {
            ++i;
            continue;
          }
          if (std::string_view("$`\"\\").find(next) != std::string_view::npos) ++i;
        }
        word.push_back(line[i]);
      }
      EXPECT_LT(i, line.size()) << "unterminated quote: " << line;
      ++i;
    } else if (c == '\\') {
      EXPECT_LT(i + 1, line.size()) << "a backslash ends " << line;
      if (i + 1 < line.size() && line[i + 1] != '\n') {
        inWord = true;
        word.push_back(line[i + 1]);
      }
      i += 2;
    } else {
      inWord = true;
      word.push_back(c);
      ++i;
    }
  }
  if (inWord) words.push_back(word);
  EXPECT_FALSE(words.empty()) << "no program in " << line;
  return words;
}

// A local file's address as GLib makes it: every byte but letters, digits,
// -._~ and !$&'()*+,;=:@/ as %XX in capitals.
std::string FileUri(const std::string& path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (isalnum(b) || std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(Hex[b >> 4]);
      uri.push_back(Hex[b & 15]);
    }
  }
  return uri;
}

// Nemo's Exec for the selected items' addresses: the value escapes; then
// from the start, the first "%" that begins a code is replaced and the
// search goes on after the insertion, and the first that begins none ends
// the expansion, all after it literal ("%%" is no escape). %U puts the
// addresses, one blank apart, each in the Quote= character. The other codes
// insert paths or names escaped differently from one Nemo version to the
// next, so an action using them fails. Then split by GLib's shell rules.
std::vector<std::string> NemoArgvForUris(const std::string& action, const std::vector<std::string>& uris) {
  std::string line = UnescapedValue(ValueOf(action, "Nemo Action", "Exec"));
  const std::string quoteKey = ValueOf(action, "Nemo Action", "Quote");
  const std::string quote = quoteKey == "double" ? "\"" : quoteKey == "single" ? "'" : "";
  EXPECT_TRUE(quoteKey.empty() || !quote.empty()) << "Quote=" << quoteKey;
  size_t from = 0;
  for (;;) {
    const size_t at = line.find('%', from);
    if (at == std::string::npos || at + 1 == line.size()) break;
    const char code = line[at + 1];
    if (std::string_view("UFPfNpD").find(code) == std::string_view::npos) break;
    std::string insertion;
    if (code == 'U') {
      for (size_t u = 0; u < uris.size(); ++u) insertion += (u ? " " : "") + quote + uris[u] + quote;
    } else {
      ADD_FAILURE() << "%" << code << " in " << line;
    }
    line.replace(at, 2, insertion);
    from = at + insertion.size();
  }
  return ShellParseArgv(line);
}

// A key file's list value as GLib reads it: items parted by ";" that no
// backslash escapes, each then read with the value escapes ("\\;" is ";").
std::vector<std::string> ListValues(const std::string& raw) {
  std::vector<std::string> items;
  std::string item;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == ';') {
      item.push_back(';');
      ++i;
    } else if (raw[i] == '\\' && i + 1 < raw.size()) {
      item += UnescapedValue(raw.substr(i, 2));
      ++i;
    } else if (raw[i] == ';') {
      items.push_back(item);
      item.clear();
    } else {
      item.push_back(raw[i]);
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

// Whether Nemo offers the action: each of its Dependencies must be there, an
// absolute path as a file, any other name as a program on the search path.
bool NemoOffers(const std::string& action) {
  for (const auto& dependency : ListValues(ValueOf(action, "Nemo Action", "Dependencies"))) {
    EXPECT_EQ(dependency[0], '/') << dependency;
    if (!fs::exists(dependency)) return false;
  }
  return true;
}

std::vector<std::string> NemoArgv(const std::string& action, const std::vector<std::string>& paths) {
  std::vector<std::string> uris;
  for (const auto& p : paths) uris.push_back(FileUri(p));
  return NemoArgvForUris(action, uris);
}

// --- The fixture: a stand-in converter at an awkward path that logs each run ---

const std::string Awkward = "conv \"dir\" 'it's' $HOME `x` \\ 100% tab\there";
const std::vector<std::string> Clicked = {"/tmp/some folder/my \"notes\" 1.txt", "/tmp/it's $HOME & more"};

// File names, each hostile to one way of handing paths on.
const std::vector<std::string> HostileNames = {
    "two  spaces",
    " lead and trail ",
    "say \"hi\"",
    "it's",
    "a;b&c|d",
    "<in >out",
    "$(touch pwned)",
    "`touch pwned`",
    "$HOME ${x}",
    "*",
    "?[a]",
    "~",
    "#hash",
    "!x",
    "a=b",
    "line\nbreak",
    "trailing newline\n",
    "\n",
    "tab\there",
    "cr\r",
    "back\\slash\\",
    "back\\slash %41.txt",
    "100%",
    "%F",
    "%U",
    "%25",
    "%%",
    "%f %u %",
    "%c %k %i",
    "-rf",
    "--",
    "-",
    "caf\xc3\xa9",
    "\xff\xfe raw",
    "trunc\xc3",
    "sftp:",
    "file:",
};

// The chain a name with a line break or a blank in it would make of a path
// split at it.
const std::string Chain = "home/you/site";

// The stand-in for the converter: logs its argument count (and whether it
// could read input), then each argument made absolute from the working
// folder.
constexpr std::string_view StandIn =
    "#!/bin/sh\n"
    "if read -r line; then got=' with input'; else got=; fi\n"
    "printf 'run %s%s\\n' \"$#\" \"$got\" >> \"$QUORVEL_TEST_LOG\"\n"
    "for a do\n"
    "  case $a in /*) ;; *) a=$PWD/$a ;; esac\n"
    "  printf '[%s]\\n' \"$a\" >> \"$QUORVEL_TEST_LOG\"\n"
    "done\n";

std::string RunsFor(const std::vector<std::string>& paths) {
  std::string log;
  for (const auto& p : paths) log += "run 1\n[" + p + "]\n";
  return log;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The Open With entry as an earlier verbsmith wrote it, claiming folders and
// plain text.
std::string ClaimingOpenWithEntry(const fs::path& converter) {
  return "[Desktop Entry]\nType=Application\nName=Quorvel\nComment=Convert to an HTML page\nExec=" +
         DesktopExecArgument(U16(converter.string())) +
         " %f\nMimeType=text/plain;inode/directory;\nNoDisplay=true\nTerminal=false\n";
}

class DesktopEntriesTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  fs::path Data = Dir / "data";
  fs::path Log = Dir / "runs.log";
  fs::path Converter = Dir / Awkward / "quorvel";
  // What the starter of a scripted entry has as its input, for the
  // converter not to read.
  fs::path Typed = Dir / "typed.txt";
  // What the launchers and the programs they start write on standard error.
  fs::path LaunchErr = Dir / "launch.err";

  void SetUp() override {
    WriteBytes(Typed, "typed by the user\n");
    MakeConverter(Converter);
    WriteDesktopEntries(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/");
  }

  static void MakeConverter(const fs::path& at) {
    fs::create_directories(at.parent_path());
    WriteBytes(at, StandIn);
    fs::permissions(at, fs::perms::owner_all);
  }

  // The hostile names as files in one folder; with the selection in one
  // folder Nautilus's script can be given all at once.
  std::vector<std::string> MakeHostileFiles() {
    std::vector<std::string> paths;
    fs::create_directories(Dir / "sel");
    for (const auto& name : HostileNames) {
      paths.push_back((Dir / "sel" / name).string());
      WriteBytes(paths.back(), "text");
    }
    return paths;
  }

  std::string Entry(const std::string& relative, const fs::path& data = {}) {
    return ReadBytes((data.empty() ? Data : data) / relative);
  }

  // A desktop with nothing but the test's own folders: no other program's
  // entries, no session.
  std::map<std::string, std::string> Desktop(std::map<std::string, std::string> env = {}) {
    env["XDG_DATA_HOME"] = Data.string();
    env["XDG_DATA_DIRS"] = (Dir / "system-data").string();
    env["XDG_CONFIG_HOME"] = (Dir / "config").string();
    env["XDG_CONFIG_DIRS"] = (Dir / "system-config").string();
    env["HOME"] = (Dir / "home").string();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP",
                             "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
      env[name] = "";
    return env;
  }

  // Runs argv in folder cwd with input from the file input, expecting that
  // exit code; the log of the converter's runs.
  std::string Run(const std::vector<std::string>& argv, std::map<std::string, std::string> env = {},
                  const std::string& cwd = {}, const std::string& input = "/dev/null", int exitCode = 0) {
    fs::remove(Log);
    env["QUORVEL_TEST_LOG"] = Log.string();
    std::vector<std::string> wrapped = {"/bin/sh",
                                        "-c",
                                        "cd \"$1\" && exec <\"$2\" && shift 2 && exec \"$@\"",
                                        "sh",
                                        cwd.empty() ? Dir.Path().string() : cwd,
                                        input};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    EXPECT_EQ(SpawnAndWait(wrapped, env).ExitCode, exitCode) << argv[0];
    return fs::exists(Log) ? ReadBytes(Log) : "";
  }

  // A command's standard output and error together.
  std::string Output(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    const fs::path out = Dir / "command.out";
    std::vector<std::string> wrapped = {"/bin/sh", "-c", "out=$1; shift; \"$@\" >\"$out\" 2>&1", "sh", out.string()};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    SpawnAndWait(wrapped, env);
    return ReadBytes(out);
  }

  // GLib's launcher started on a desktop file with files to open, waited for
  // until every program it started has ended too: they hold its output pipe.
  std::string GioLaunch(const fs::path& desktopFile, const std::vector<std::string>& files,
                        std::map<std::string, std::string> env = {}, const std::string& cwd = {}, int exitCode = 0) {
    const fs::path status = Dir / "launch.status";
    std::vector<std::string> argv = {
        "/bin/sh",
        "-c",
        "status=$1 err=$2; shift 2; { gio launch \"$@\" 2>\"$err\"; echo $? >\"$status\"; } "
        "| cat; exit \"$(cat \"$status\")\"",
        "sh",
        status.string(),
        LaunchErr.string(),
        desktopFile.string()};
    argv.insert(argv.end(), files.begin(), files.end());
    return Run(argv, Desktop(std::move(env)), cwd, "/dev/null", exitCode);
  }

  // Each path opened in turn through the Open With entry by GLib's launcher.
  std::string ClickOpenWith(const fs::path& data, const std::vector<std::string>& paths) {
    std::string log;
    for (const auto& path : paths) log += GioLaunch(data / "applications/quorvel.desktop", {path});
    return log;
  }

  // Each path clicked in turn through Dolphin's service menu, whose Exec has %f.
  std::string ClickDolphin(const fs::path& data, const std::vector<std::string>& paths) {
    const std::string exec = ValueOf(Entry("kio/servicemenus/quorvel.desktop", data), "Desktop Action convert", "Exec");
    std::string log;
    for (const auto& path : paths) {
      const auto argv = DesktopExecArgv(exec, path);
      EXPECT_EQ(argv.size(), 2u) << exec;
      log += Run(argv);
    }
    return log;
  }

  // The paths, all in one folder, selected together in Nautilus: it sets the
  // variables, makes that folder the working one and runs the script through
  // GLib's launcher from a command line of the script and the names, each in
  // single quotes, with " %f" after them. A key file holds that line for the
  // launcher only while it is UTF-8; the script reads its selection from the
  // variables, so with other names it is run with them directly.
  std::string ClickNautilus(const fs::path& data, const std::vector<std::string>& paths,
                            std::map<std::string, std::string> env = {}) {
    const std::string script = (data / "nautilus/scripts/Quorvel").string();
    std::string command = ShellQuoted(U16(script)), lines, uris;
    std::vector<std::string> argv = {script};
    for (const auto& p : paths) {
      EXPECT_EQ(FolderOf(p), FolderOf(paths[0]));
      command += " " + ShellQuoted(U16(NameOf(p)));
      argv.push_back(NameOf(p));
      lines += p + "\n";
      uris += FileUri(p) + "\n";
    }
    env["NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"] = lines;
    env["NAUTILUS_SCRIPT_SELECTED_URIS"] = uris;
    env["NAUTILUS_SCRIPT_CURRENT_URI"] = FileUri(FolderOf(paths[0]));
    const std::string launch =
        "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=" + AsKeyFileValue(command + " %f") + "\n";
    if (!IsStrictUtf8(launch)) return Run(argv, Desktop(env), FolderOf(paths[0]), Typed.string());
    WriteBytes(Dir / "nautilus-run.desktop", launch);
    return GioLaunch(Dir / "nautilus-run.desktop", {}, env, FolderOf(paths[0]));
  }

  // A command line as a key file's value, which the launcher reads back as it was.
  static std::string AsKeyFileValue(const std::string& line) {
    std::string out;
    for (char c : line) {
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

  std::string ClickNemo(const fs::path& data, const std::vector<std::string>& paths) {
    const std::string action = Entry("nemo/actions/quorvel.nemo_action", data);
    EXPECT_TRUE(NemoOffers(action));
    return Run(NemoArgv(action, paths), {}, {}, Typed.string());
  }

  // Every entry below data runs the converter once for each path, whole.
  void ExpectEveryEntryConverts(const fs::path& data, const std::vector<std::string>& paths) {
    EXPECT_EQ(ClickOpenWith(data, paths), RunsFor(paths)) << "Open With";
    EXPECT_EQ(ClickDolphin(data, paths), RunsFor(paths)) << "Dolphin";
    EXPECT_EQ(ClickNautilus(data, paths), RunsFor(paths)) << "Nautilus";
    EXPECT_EQ(ClickNemo(data, paths), RunsFor(paths)) << "Nemo";
  }

  bool SomethingRanACommandFromAName() { return fs::exists(Dir / "pwned") || fs::exists(Dir / "sel/pwned"); }
};

TEST_F(DesktopEntriesTest, EachEntryRunsTheConverterOncePerPathWithThePathWhole) {
  for (const auto& path : Clicked) {
    EXPECT_EQ(ClickOpenWith(Data, {path}), RunsFor({path}));
    const auto argv =
        DesktopExecArgv(ValueOf(Entry("kio/servicemenus/quorvel.desktop"), "Desktop Action convert", "Exec"), path);
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], Converter.string());
    EXPECT_EQ(Run(argv), RunsFor({path}));
  }
  // Picked without a file, the Open With entry starts the converter without
  // one, which opens its window.
  EXPECT_EQ(GioLaunch(Data / "applications/quorvel.desktop", {}), "run 0\n");

  // Run by hand, without Nautilus's variables, the script takes its arguments.
  const std::string script = (Data / "nautilus/scripts/Quorvel").string();
  EXPECT_EQ(Run({script, Clicked[0], Clicked[1]}), RunsFor(Clicked));
  EXPECT_EQ(Run({script, "-rf"}), "run 1\n[" + Dir.Path().string() + "/./-rf]\n");

  EXPECT_EQ(Run(NemoArgv(Entry("nemo/actions/quorvel.nemo_action"), Clicked)), RunsFor(Clicked));
}

TEST_F(DesktopEntriesTest, EntriesSayWhatTheFileManagersLookFor) {
  const std::string open = Entry("applications/quorvel.desktop");
  EXPECT_EQ(ValueOf(open, "Desktop Entry", "Type"), "Application");
  EXPECT_EQ(ValueOf(open, "Desktop Entry", "Name"), "Quorvel");
  EXPECT_EQ(ValueOf(open, "Desktop Entry", "MimeType"), "");
  EXPECT_EQ(UnescapedValue(ValueOf(open, "Desktop Entry", "TryExec")), Converter.string());
  EXPECT_EQ(ValueOf(open, "Desktop Entry", "NoDisplay"), "true");
  const std::string dolphin = Entry("kio/servicemenus/quorvel.desktop");
  EXPECT_EQ(ValueOf(dolphin, "Desktop Entry", "MimeType"), "application/octet-stream;inode/directory;");
  EXPECT_EQ(ValueOf(dolphin, "Desktop Action convert", "Name"), "Quorvel");
  const std::string nemo = Entry("nemo/actions/quorvel.nemo_action");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Name"), "Quorvel");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Extensions"), "any;");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Selection"), "notnone");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Quote"), "double");
  EXPECT_EQ(ListValues(ValueOf(nemo, "Nemo Action", "Dependencies")), std::vector<std::string>{Converter.string()});

  // Both Dolphin and Nautilus ignore entries that are not executable.
  for (const char* file : {"kio/servicemenus/quorvel.desktop", "nautilus/scripts/Quorvel"})
    EXPECT_NE(fs::status(Data / file).permissions() & fs::perms::owner_exec, fs::perms::none) << file;

  const fs::path out = Dir / "validate.out";
  const auto result = SpawnAndWait({"/bin/sh", "-c", "desktop-file-validate \"$1\" >\"$2\" 2>&1", "sh",
                                    (Data / "applications/quorvel.desktop").string(), out.string()});
  EXPECT_EQ(result.ExitCode, 0) << ReadBytes(out);
  EXPECT_EQ(ReadBytes(out), "");
}

TEST(DesktopNames, TheVerbIsWrittenAsAValueInEveryMenuFile) {
  const struct {
    const char* Folder;
    const char* Group;
  } menus[] = {{"applications/", "Desktop Entry"},
               {"kio/servicemenus/", "Desktop Action convert"},
               {"nemo/actions/", "Nemo Action"}};
  for (const char* verb : {"Quorvel", "  two leading blanks", "line\nbreak", "back\\slash\\s", "tab\t"}) {
    for (const auto& entry : DesktopEntriesFor(u"/opt/q/quorvel", U16(verb))) {
      for (const auto& menu : menus) {
        if (U8(entry.RelativePath).starts_with(menu.Folder)) {
          EXPECT_EQ(UnescapedValue(ValueOf(entry.Content, menu.Group, "Name")), verb) << menu.Folder;
        }
      }
    }
  }
}

TEST_F(DesktopEntriesTest, RegressionTheOpenWithEntryIsNoDefaultOpenerOfFoldersOrText) {
  const fs::path tree = Dir / "tree";
  MakeTree(tree, {"notes.txt", "deeper/more.txt"});
  const fs::path applications = Data / "applications";
  auto buildMimeCache = [&] {
    ASSERT_EQ(SpawnAndWait({"/usr/bin/update-desktop-database", applications.string()}, Desktop()).ExitCode, 0);
  };
  // What opens a folder or a text file on this desktop, asked three ways:
  // GLib's default, xdg-utils' default, and GLib opening one of each.
  auto opener = [&] {
    std::string said;
    for (const char* type : {"inode/directory", "text/plain"}) {
      said += Output({"gio", "mime", type}, Desktop());
      said += Output({"xdg-mime", "query", "default", type}, Desktop());
    }
    for (const fs::path& opened : {tree, tree / "notes.txt"})
      said += Run({"/bin/sh", "-c", "gio open \"$1\" 2>/dev/null | cat", "sh", opened.string()}, Desktop(), {},
                  "/dev/null");
    return said;
  };

  buildMimeCache();
  EXPECT_EQ(opener().find("quorvel"), std::string::npos) << opener();
  // Picked by the user, it still converts what it is given.
  EXPECT_EQ(ClickOpenWith(Data, {tree.string()}), RunsFor({tree.string()}));

  // Entries of the earlier form, with the cache built from their claims: the
  // writer takes the claims away and brings the cache up to date.
  WriteBytes(applications / "quorvel.desktop", ClaimingOpenWithEntry(Converter));
  buildMimeCache();
  ASSERT_NE(opener().find("quorvel"), std::string::npos) << "the fixture claims nothing";
  EXPECT_FALSE(DesktopEntriesAreWritten(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/"));
  WriteDesktopEntries(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/");
  EXPECT_EQ(opener().find("quorvel"), std::string::npos) << opener();
  EXPECT_TRUE(DesktopEntriesAreWritten(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/"));
}

TEST_F(DesktopEntriesTest, RegressionEntriesHideOnceTheConverterIsGone) {
  const std::string path = (Dir / "notes.txt").string();
  WriteBytes(path, "text");
  fs::remove(Converter);

  // GLib's launcher no longer loads the Open With entry; Nemo leaves its
  // action out of the menu.
  EXPECT_EQ(GioLaunch(Data / "applications/quorvel.desktop", {path}, {}, {}, 1), "");
  EXPECT_FALSE(NemoOffers(Entry("nemo/actions/quorvel.nemo_action")));

  // Nautilus lists every script there is: this one says what is missing, in
  // a window where the desktop has zenity, else on standard error.
  const std::string missing = "Quorvel is not installed any more: " + Converter.string() +
                              " is missing. To take this entry away, delete " +
                              (Data / "nautilus/scripts/Quorvel").string() + ".";
  EXPECT_EQ(ClickNautilus(Data, {path}), "");
  EXPECT_EQ(ReadBytes(LaunchErr), missing + "\n");

  const fs::path tools = Dir / "tools";
  fs::create_directories(tools);
  WriteBytes(tools / "zenity", "#!/bin/sh\nfor a do printf '<%s>\\n' \"$a\"; done >>\"$QUORVEL_TEST_LOG\"\n");
  fs::permissions(tools / "zenity", fs::perms::owner_all);
  EXPECT_EQ(ClickNautilus(Data, {path}, {{"PATH", tools.string() + ":/usr/bin:/bin"}}),
            "<--error>\n<--no-markup>\n<--text=" + missing + ">\n");
}

TEST_F(DesktopEntriesTest, RegressionNautilusHandsOnNamesWithPercentOrBackslashWhole) {
  // Through GLib's launcher, a name's "%41" became "1", and "%F" nothing.
  std::vector<std::string> paths;
  fs::create_directories(Dir / "sel");
  for (const char* name : {"back\\slash %41.txt", "100% %F %U %%", "%c %k %i.txt", "line\nbreak %0A"}) {
    paths.push_back((Dir / "sel" / name).string());
    WriteBytes(paths.back(), "text");
  }
  EXPECT_EQ(ClickNautilus(Data, paths), RunsFor(paths));
  for (const auto& path : paths) EXPECT_EQ(ClickNautilus(Data, {path}), RunsFor({path}));
}

TEST_F(DesktopEntriesTest, RegressionAPercentInTheProgramFolderKeepsTheOpenWithEntryLaunching) {
  // GLib looked for the program before reading "%%" as "%", found no
  // "100%%" folder and refused the entry.
  const fs::path converter = Dir / "Tools 100%" / "quorvel";
  const fs::path data = Dir / "data-percent";
  MakeConverter(converter);
  WriteDesktopEntries(U16(converter.string()), u"Quorvel", U16(data.string() + "/"));
  const std::string path = (Dir / "it's 100%.txt").string();
  EXPECT_EQ(ClickOpenWith(data, {path}), RunsFor({path}));
  EXPECT_EQ(ReadBytes(LaunchErr), "");
}

TEST_F(DesktopEntriesTest, TheNemoActionPassesEachSelectedPathWhole) {
  const auto paths = MakeHostileFiles();
  EXPECT_EQ(ClickNemo(Data, paths), RunsFor(paths));
  for (const auto& path : paths) EXPECT_EQ(ClickNemo(Data, {path}), RunsFor({path}));
  EXPECT_FALSE(SomethingRanACommandFromAName());
}

TEST_F(DesktopEntriesTest, TheNemoAndNautilusEntriesLeaveOutWhatIsNoLocalFile) {
  const std::string action = Entry("nemo/actions/quorvel.nemo_action");
  const std::string local = (Dir / "it's 100%.txt").string();
  const std::vector<std::string> uris = {"sftp://host/x.txt", FileUri(local),    "trash:///y.txt",
                                         "file:///bad%2",     "file:///nul%00x", "file://host/z.txt"};
  EXPECT_EQ(Run(NemoArgvForUris(action, uris)), RunsFor({local}));
  // Nothing left to convert: the converter, which would open its window
  // when started without a path, is not started at all.
  EXPECT_EQ(Run(NemoArgvForUris(action, {"sftp://host/x.txt"})), "");

  const std::string script = (Data / "nautilus/scripts/Quorvel").string();
  std::string lines;
  for (const auto& uri : uris) lines += uri + "\n";
  EXPECT_EQ(Run({script, "x.txt"}, {{"NAUTILUS_SCRIPT_SELECTED_URIS", lines}}), RunsFor({local}));
  EXPECT_EQ(Run({script, "x.txt"}, {{"NAUTILUS_SCRIPT_SELECTED_URIS", "sftp://host/x.txt\n"}}), "");
}

TEST_F(DesktopEntriesTest, TheNautilusScriptTakesTheSelectionFromTheAddresses) {
  // Nautilus gives the names, in the selection's folder, as the arguments;
  // the paths variable beside them holds the paths one a line, so there a
  // folder named "evil" and a line break seems to hold /home/you/site. The
  // addresses escape the line break.
  for (const std::string evil : {"evil\n", "evil \n", "evil "}) {
    const fs::path site = Dir / "sel" / evil / Chain;
    fs::create_directories(site);
    const std::string deep = site.string(), folder = (Dir / "sel" / evil).string();
    const std::string log = ClickNautilus(Data, {deep}) + ClickNautilus(Data, {folder});
    EXPECT_EQ(log, RunsFor({deep, folder}));
    EXPECT_EQ(log.find("[/home/you/site]"), std::string::npos);
    EXPECT_EQ(log.find("[/" + Chain + "]"), std::string::npos);
  }
  // A name starting with "-" reaches the converter as a path.
  const std::string dash = (Dir / "-rf").string();
  EXPECT_EQ(ClickNautilus(Data, {dash}), RunsFor({dash}));
}

TEST_F(DesktopEntriesTest, HostileSelectedNamesReachTheConverterWholeThroughEveryEntry) {
  ExpectEveryEntryConverts(Data, MakeHostileFiles());
  for (const std::string evil : {"evil\n", "evil "}) {
    const fs::path site = Dir / "sel" / "a" / evil / Chain;
    fs::create_directories(site);
    ExpectEveryEntryConverts(Data, {site.string()});
    EXPECT_EQ(ClickNemo(Data, {site.string()}).find("[/" + Chain + "]"), std::string::npos);
  }
  EXPECT_FALSE(SomethingRanACommandFromAName());
}

TEST_F(DesktopEntriesTest, AnInstallFolderWithPercentOrOddCharactersKeepsEveryEntryWorking) {
  const std::string folders[] = {
      "plain",
      "100% %F %U %%U %25 %f %",
      "new\nline\n",
      "-rf $(touch pwned) `touch pwned` ; & | <>",
      "#hash ~tilde *?[x] !bang a=b",
      "say \"hi\" it's 'quoted' \\ \\n \\s",
      "caf\xc3\xa9 tab\t cr\r",
      "\xd0\x96uk \xef\xbf\xbd",  // percent-encoded, its first "%" would be Nemo's %D
  };
  const std::vector<std::string> paths = {(Dir / "sel/it's 100% \"%F\"\n").string(), (Dir / "sel/-x %U").string()};
  fs::create_directories(Dir / "sel");
  for (const auto& p : paths) WriteBytes(p, "text");
  for (size_t k = 0; k < std::size(folders); ++k) {
    SCOPED_TRACE(folders[k]);
    const fs::path data = Dir / ("data" + std::to_string(k));
    const fs::path converter = Dir / "installs" / folders[k] / "quorvel";
    MakeConverter(converter);
    WriteDesktopEntries(U16(converter.string()), u"Quorvel", U16(data.string() + "/"));
    EXPECT_TRUE(IsStrictUtf8(Entry("nemo/actions/quorvel.nemo_action", data)));
    ExpectEveryEntryConverts(data, paths);

    const fs::path out = Dir / "validate.out";
    const auto result = SpawnAndWait({"/bin/sh", "-c", "desktop-file-validate \"$1\" >\"$2\" 2>&1", "sh",
                                      (data / "applications/quorvel.desktop").string(), out.string()});
    EXPECT_EQ(result.ExitCode, 0) << ReadBytes(out);
  }
  EXPECT_FALSE(SomethingRanACommandFromAName());
}

TEST_F(DesktopEntriesTest, RegressionAProgramFolderThatIsNotUtf8NamesEachEntryItLeavesOut) {
  // The program holds the bytes that are not UTF-8 as lone surrogates and
  // gives them back as they were.
  const std::string folder = "\xff\xfe bytes \xc3 100%";
  ASSERT_EQ(U8(U16(folder)), folder);
  const fs::path data = Dir / "data-bytes";
  const fs::path converter = Dir / folder / "quorvel";
  MakeConverter(converter);

  // The Open With entry and the service menu, desktop files that must be
  // UTF-8, cannot name it; the script and the action can, and are written.
  std::string said;
  try {
    WriteDesktopEntries(U16(converter.string()), u"Quorvel", U16(data.string() + "/"));
  } catch (const EFileCreateError& e) {
    said = e.what();
  }
  const std::string why = "path, which is not valid UTF-8, and this file must be UTF-8 to be read at all";
  EXPECT_EQ(said, "Cannot create file \"" + (data / "applications/quorvel.desktop").string() +
                      "\". The Open With entry would name the program by its " + why + "\n" + "Cannot create file \"" +
                      (data / "kio/servicemenus/quorvel.desktop").string() +
                      "\". Dolphin's service menu would name the program by its " + why);
  EXPECT_FALSE(fs::exists(data / "applications/quorvel.desktop"));
  EXPECT_FALSE(fs::exists(data / "kio/servicemenus/quorvel.desktop"));
  const std::string action = Entry("nemo/actions/quorvel.nemo_action", data);
  EXPECT_TRUE(IsStrictUtf8(action));
  EXPECT_EQ(ValueOf(action, "Nemo Action", "Dependencies"), "");  // it could not name the program
  const std::vector<std::string> paths = {(Dir / "-a b\n").string(), (Dir / "c\xff").string()};
  for (const auto& p : paths) WriteBytes(p, "text");
  EXPECT_EQ(ClickNautilus(data, paths), RunsFor(paths));
  EXPECT_EQ(ClickNemo(data, paths), RunsFor(paths));
  // What can be written is all there.
  EXPECT_TRUE(DesktopEntriesAreWritten(U16(converter.string()), u"Quorvel", U16(data.string() + "/")));

  // Again: the same failure, the written entries left as they are.
  struct stat before, after;
  ASSERT_EQ(::stat((data / "nemo/actions/quorvel.nemo_action").c_str(), &before), 0);
  EXPECT_THROW(WriteDesktopEntries(U16(converter.string()), u"Quorvel", U16(data.string() + "/")), EFileCreateError);
  ASSERT_EQ(::stat((data / "nemo/actions/quorvel.nemo_action").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(DesktopEntriesTest, WritingAgainTouchesOnlyWhatDiffers) {
  const auto entries = DesktopEntriesFor(U16(Converter.string()), u"Quorvel");
  ASSERT_EQ(entries.size(), 4u);
  auto inode = [&](const TDesktopEntry& e) {
    struct stat st;
    return ::stat((Data / U8(e.RelativePath)).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  std::vector<ino_t> before;
  for (const auto& e : entries) before.push_back(inode(e));
  EXPECT_TRUE(DesktopEntriesAreWritten(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/"));

  // One entry edited by hand, one that lost its execute right.
  WriteBytes(Data / "nemo/actions/quorvel.nemo_action", entries[3].Content + "Icon=edited\n");
  const ino_t edited = inode(entries[3]);
  fs::permissions(Data / "kio/servicemenus/quorvel.desktop", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(DesktopEntriesAreWritten(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/"));

  WriteDesktopEntries(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/");
  EXPECT_EQ(inode(entries[0]), before[0]);
  EXPECT_EQ(inode(entries[1]), before[1]);  // made executable again in place
  EXPECT_NE(fs::status(Data / "kio/servicemenus/quorvel.desktop").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_EQ(inode(entries[2]), before[2]);
  EXPECT_NE(inode(entries[3]), edited);
  EXPECT_EQ(Entry("nemo/actions/quorvel.nemo_action"), entries[3].Content);
  EXPECT_TRUE(DesktopEntriesAreWritten(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/"));
}

TEST_F(DesktopEntriesTest, AFileOfSomeoneElsesWhereAnEntryBelongsIsLeftAlone) {
  const std::string mine = "[Desktop Entry]\nType=Application\nName=My own\nExec=/usr/bin/mine %f\n";
  WriteBytes(Data / "applications/quorvel.desktop", mine);
  try {
    WriteDesktopEntries(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/");
    ADD_FAILURE() << "no error";
  } catch (const EFileCreateError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + (Data / "applications/quorvel.desktop").string() +
                  "\". The Open With entry is not written: a file that verbsmith did not write lies there, and is "
                  "left as it is");
  }
  EXPECT_EQ(Entry("applications/quorvel.desktop"), mine);
  // Nothing the registrar could mend: the others are in place.
  EXPECT_TRUE(DesktopEntriesAreWritten(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/"));
  RemoveDesktopEntries(u"Quorvel", Dir.U("data") + u"/");
  EXPECT_EQ(Entry("applications/quorvel.desktop"), mine);
}

TEST_F(DesktopEntriesTest, RemovingTakesAwayOurEntriesAndTheEmptyStoreOnly) {
  // The entries of another copy of the converter are ours too; the earlier
  // form of the Open With entry as well. Someone else's files stay.
  WriteDesktopEntries(u"/elsewhere/quorvel", u"Quorvel", Dir.U("data") + u"/");
  WriteBytes(Data / "applications/quorvel.desktop", ClaimingOpenWithEntry(Converter));
  WriteBytes(Data / "applications/other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
  fs::create_directories(Data / "quorvel");
  WriteBytes(Data / "quorvel/classes-root.reg", "Quorvel Registry 1\n\n[HKEY_CLASSES_ROOT\\*\\shell]\n");
  RemoveDesktopEntries(u"Quorvel", Dir.U("data") + u"/");
  for (const auto& entry : DesktopEntriesFor(u"", u"Quorvel"))
    EXPECT_FALSE(fs::exists(Data / U8(entry.RelativePath))) << U8(entry.RelativePath);
  EXPECT_FALSE(fs::exists(Data / "quorvel"));
  EXPECT_TRUE(fs::exists(Data / "applications/other.desktop"));

  // A store that still holds a value, and a file that is no store, stay.
  const std::string held = "Quorvel Registry 1\n\n[HKEY_CLASSES_ROOT\\Directory\\shell\\Quorvel\\command]\n@=\"x\"\n";
  for (const std::string& store : {held, std::string("not a store\n")}) {
    fs::create_directories(Data / "quorvel");
    WriteBytes(Data / "quorvel/classes-root.reg", store);
    RemoveDesktopEntries(u"Quorvel", Dir.U("data") + u"/");
    EXPECT_EQ(ReadBytes(Data / "quorvel/classes-root.reg"), store);
  }
}

TEST_F(DesktopEntriesTest, ABlockedFolderKeepsNoOtherEntryFromBeingWritten) {
  fs::remove_all(Data);
  fs::create_directories(Data / "nautilus");
  WriteBytes(Data / "nautilus/scripts", "a file where the scripts folder belongs");
  EXPECT_ANY_THROW(WriteDesktopEntries(u"/opt/q/quorvel", u"Quorvel", Dir.U("data") + u"/"));
  EXPECT_TRUE(fs::is_regular_file(Data / "applications/quorvel.desktop"));
  EXPECT_TRUE(fs::is_regular_file(Data / "kio/servicemenus/quorvel.desktop"));
  EXPECT_TRUE(fs::is_regular_file(Data / "nemo/actions/quorvel.nemo_action"));
  EXPECT_EQ(ReadBytes(Data / "nautilus/scripts"), "a file where the scripts folder belongs");
}

TEST(DesktopQuoting, ArgumentsSurviveEveryReservedCharacter) {
  struct TCase {
    const char* Path;
    const char* Exec;  // as written in the file
    const char* Shell;
  };
  const TCase cases[] = {
      {"/opt/q/quorvel", "\"/opt/q/quorvel\"", "'/opt/q/quorvel'"},
      {"/a b/\"q\"", "\"/a b/\\\\\"q\\\\\"\"", "'/a b/\"q\"'"},
      {"/$x/`y`/100%", "\"/\\\\$x/\\\\`y\\\\`/100%%\"", "'/$x/`y`/100%'"},
      {"/back\\slash/it's", "\"/back\\\\\\\\slash/it's\"", "'/back\\slash/it'\\''s'"},
      {"/line\nbreak", "\"/line\\nbreak\"", "'/line\nbreak'"},
      {"-x/%f %%", "\"-x/%%f %%%%\"", "'-x/%f %%'"},
      {" lead\ttab", "\" lead\\ttab\"", "' lead\ttab'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopExecArgument(U16(c.Path)), c.Exec) << c.Path;
    EXPECT_EQ(ShellQuoted(U16(c.Path)), c.Shell) << c.Path;
    EXPECT_EQ(DesktopExecArgv(DesktopExecArgument(U16(c.Path)), "x"), std::vector<std::string>{c.Path});
    EXPECT_EQ(ShellParseArgv(ShellQuoted(U16(c.Path))), std::vector<std::string>{c.Path});
  }
}

}  // namespace
