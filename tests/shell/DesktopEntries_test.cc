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
    "two  spaces", " lead and trail ", "say \"hi\"", "it's", "a;b&c|d", "<in >out",
    "$(touch pwned)", "`touch pwned`", "$HOME ${x}", "*", "?[a]", "~", "#hash", "!x", "a=b",
    "line\nbreak", "trailing newline\n", "\n", "tab\there", "cr\r", "back\\slash\\",
    "100%", "%F", "%U", "%25", "%%", "%f %u %",
    "-rf", "--", "-",
    "caf\xc3\xa9", "\xff\xfe raw", "trunc\xc3", "sftp:", "file:",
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

// What the converter sees from the Nautilus script: the name in the working
// folder, "./" before a leading "-".
std::string NautilusRunsFor(const std::vector<std::string>& paths) {
  std::string log;
  for (const auto& p : paths)
    log += "run 1\n[" + FolderOf(p) + "/" + (NameOf(p)[0] == '-' ? "./" : "") + NameOf(p) + "]\n";
  return log;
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
  // folder the Nautilus script can be given all at once.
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

  // Runs argv in folder cwd with input from the file input; the log of the
  // converter's runs.
  std::string Run(const std::vector<std::string>& argv, std::map<std::string, std::string> env = {},
                  const std::string& cwd = {}, const std::string& input = "/dev/null") {
    fs::remove(Log);
    env["QUORVEL_TEST_LOG"] = Log.string();
    std::vector<std::string> wrapped = {"/bin/sh", "-c", "cd \"$1\" && exec <\"$2\" && shift 2 && exec \"$@\"", "sh",
                                        cwd.empty() ? Dir.Path().string() : cwd, input};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    EXPECT_EQ(SpawnAndWait(wrapped, env).ExitCode, 0) << argv[0];
    return fs::exists(Log) ? ReadBytes(Log) : "";
  }

  // Each path clicked in turn through a desktop entry whose Exec has %f.
  std::string ClickExec(const fs::path& data, const std::string& file, const std::vector<std::string>& paths) {
    const std::string group = file.starts_with("kio") ? "Desktop Action convert" : "Desktop Entry";
    const std::string exec = ValueOf(Entry(file, data), group, "Exec");
    std::string log;
    for (const auto& path : paths) {
      const auto argv = DesktopExecArgv(exec, path);
      EXPECT_EQ(argv.size(), 2u) << exec;
      log += Run(argv);
    }
    return log;
  }

  // The paths, all in one folder, selected together in Nautilus: their names
  // as the arguments, that folder the working one, the variable as it sets it.
  std::string ClickNautilus(const fs::path& data, const std::vector<std::string>& paths) {
    std::vector<std::string> argv = {(data / "nautilus/scripts/Quorvel").string()};
    std::string lines;
    for (const auto& p : paths) {
      EXPECT_EQ(FolderOf(p), FolderOf(paths[0]));
      argv.push_back(NameOf(p));
      lines += p + "\n";
    }
    return Run(argv, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", lines}}, FolderOf(paths[0]), Typed.string());
  }

  std::string ClickNemo(const fs::path& data, const std::vector<std::string>& paths) {
    return Run(NemoArgv(Entry("nemo/actions/quorvel.nemo_action", data), paths), {}, {}, Typed.string());
  }

  // Every entry below data runs the converter once for each path, whole.
  void ExpectEveryEntryConverts(const fs::path& data, const std::vector<std::string>& paths) {
    for (const char* file : {"applications/quorvel.desktop", "kio/servicemenus/quorvel.desktop"})
      EXPECT_EQ(ClickExec(data, file, paths), RunsFor(paths)) << file;
    EXPECT_EQ(ClickNautilus(data, paths), NautilusRunsFor(paths)) << "Nautilus";
    EXPECT_EQ(ClickNemo(data, paths), RunsFor(paths)) << "Nemo";
  }

  bool SomethingRanACommandFromAName() {
    return fs::exists(Dir / "pwned") || fs::exists(Dir / "sel/pwned");
  }
};

TEST_F(DesktopEntriesTest, EachEntryRunsTheConverterOncePerPathWithThePathWhole) {
  for (const char* file : {"applications/quorvel.desktop", "kio/servicemenus/quorvel.desktop"}) {
    const std::string group = std::string(file).starts_with("kio") ? "Desktop Action convert" : "Desktop Entry";
    const std::string exec = ValueOf(Entry(file), group, "Exec");
    for (const auto& path : Clicked) {
      const auto argv = DesktopExecArgv(exec, path);
      ASSERT_EQ(argv.size(), 2u) << exec;
      EXPECT_EQ(argv[0], Converter.string());
      EXPECT_EQ(Run(argv), RunsFor({path})) << file;
    }
  }

  // Without arguments the script falls back on the variable.
  const std::string script = (Data / "nautilus/scripts/Quorvel").string();
  EXPECT_EQ(Run({script}, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", Clicked[0] + "\n" + Clicked[1] + "\n"}}),
            RunsFor(Clicked));
  EXPECT_EQ(Run({script}, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", Clicked[1]}}), RunsFor({Clicked[1]}));

  EXPECT_EQ(Run(NemoArgv(Entry("nemo/actions/quorvel.nemo_action"), Clicked)), RunsFor(Clicked));
}

TEST_F(DesktopEntriesTest, EntriesSayWhatTheFileManagersLookFor) {
  const std::string open = Entry("applications/quorvel.desktop");
  EXPECT_EQ(ValueOf(open, "Desktop Entry", "Type"), "Application");
  EXPECT_EQ(ValueOf(open, "Desktop Entry", "Name"), "Quorvel");
  EXPECT_EQ(ValueOf(open, "Desktop Entry", "MimeType"), "text/plain;inode/directory;");
  EXPECT_EQ(ValueOf(open, "Desktop Entry", "NoDisplay"), "true");
  const std::string dolphin = Entry("kio/servicemenus/quorvel.desktop");
  EXPECT_EQ(ValueOf(dolphin, "Desktop Entry", "MimeType"), "application/octet-stream;inode/directory;");
  EXPECT_EQ(ValueOf(dolphin, "Desktop Action convert", "Name"), "Quorvel");
  const std::string nemo = Entry("nemo/actions/quorvel.nemo_action");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Name"), "Quorvel");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Extensions"), "any;");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Selection"), "notnone");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Quote"), "double");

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

TEST_F(DesktopEntriesTest, TheNemoActionPassesEachSelectedPathWhole) {
  const auto paths = MakeHostileFiles();
  EXPECT_EQ(ClickNemo(Data, paths), RunsFor(paths));
  for (const auto& path : paths) EXPECT_EQ(ClickNemo(Data, {path}), RunsFor({path}));
  EXPECT_FALSE(SomethingRanACommandFromAName());
}

TEST_F(DesktopEntriesTest, TheNemoActionLeavesOutWhatIsNoLocalFile) {
  const std::string action = Entry("nemo/actions/quorvel.nemo_action");
  const std::string local = (Dir / "it's 100%.txt").string();
  EXPECT_EQ(Run(NemoArgvForUris(action, {"sftp://host/x.txt", FileUri(local), "trash:///y.txt", "file:///bad%2",
                                          "file:///nul%00x", "file://host/z.txt"})),
            RunsFor({local}));
  // Nothing left to convert: the converter, which would open its window
  // when started without a path, is not started at all.
  EXPECT_EQ(Run(NemoArgvForUris(action, {"sftp://host/x.txt"})), "");
}

TEST_F(DesktopEntriesTest, TheNautilusScriptTakesTheSelectionFromItsArguments) {
  // Nautilus gives the names, in the selection's folder, as the arguments;
  // the variable beside them holds the paths one a line, so there a folder
  // named "evil" and a line break seems to hold /home/you/site.
  for (const std::string evil : {"evil\n", "evil \n", "evil "}) {
    const fs::path site = Dir / "sel" / evil / Chain;
    fs::create_directories(site);
    const std::string deep = site.string(), folder = (Dir / "sel" / evil).string();
    const std::string log = ClickNautilus(Data, {deep}) + ClickNautilus(Data, {folder});
    EXPECT_EQ(log, NautilusRunsFor({deep, folder}));
    EXPECT_EQ(log.find("[/home/you/site]"), std::string::npos);
    EXPECT_EQ(log.find("[/" + Chain + "]"), std::string::npos);
  }
  // A name starting with "-" reaches the converter as a path.
  const std::string dash = (Dir / "-rf").string();
  EXPECT_EQ(ClickNautilus(Data, {dash}), "run 1\n[" + Dir.Path().string() + "/./-rf]\n");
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
  for (size_t k = 0; k < std::size(folders); ++k) {
    SCOPED_TRACE(folders[k]);
    const fs::path data = Dir / ("data" + std::to_string(k));
    const fs::path converter = Dir / "installs" / folders[k] / "quorvel";
    MakeConverter(converter);
    WriteDesktopEntries(U16(converter.string()), u"Quorvel", U16(data.string() + "/"));
    EXPECT_EQ(DesktopExecArgv(ValueOf(Entry("applications/quorvel.desktop", data), "Desktop Entry", "Exec"), "x")[0],
              converter.string());
    EXPECT_TRUE(IsStrictUtf8(Entry("nemo/actions/quorvel.nemo_action", data)));
    ExpectEveryEntryConverts(data, paths);

    const fs::path out = Dir / "validate.out";
    const auto result = SpawnAndWait({"/bin/sh", "-c", "desktop-file-validate \"$1\" >\"$2\" 2>&1", "sh",
                                      (data / "applications/quorvel.desktop").string(), out.string()});
    EXPECT_EQ(result.ExitCode, 0) << ReadBytes(out);
  }
  EXPECT_FALSE(SomethingRanACommandFromAName());
}

TEST_F(DesktopEntriesTest, AConverterPathThatIsNotUtf8LeavesOnlyTheDesktopFilesUnwritten) {
  // The program holds the bytes that are not UTF-8 as lone surrogates and
  // gives them back as they were.
  const std::string folder = "\xff\xfe bytes \xc3 100%";
  ASSERT_EQ(U8(U16(folder)), folder);
  const fs::path data = Dir / "data-bytes";
  const fs::path converter = Dir / folder / "quorvel";
  MakeConverter(converter);

  // The Open With entry and the service menu, desktop files that must be
  // UTF-8, cannot name it; the script and the action can, and are written.
  EXPECT_THROW(WriteDesktopEntries(U16(converter.string()), u"Quorvel", U16(data.string() + "/")), EFileCreateError);
  EXPECT_FALSE(fs::exists(data / "applications/quorvel.desktop"));
  EXPECT_FALSE(fs::exists(data / "kio/servicemenus/quorvel.desktop"));
  EXPECT_TRUE(IsStrictUtf8(Entry("nemo/actions/quorvel.nemo_action", data)));
  const std::vector<std::string> paths = {(Dir / "-a b\n").string(), (Dir / "c\xff").string()};
  EXPECT_EQ(ClickNautilus(data, paths), NautilusRunsFor(paths));
  EXPECT_EQ(ClickNemo(data, paths), RunsFor(paths));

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

  // One entry edited by hand, one that lost its execute right.
  WriteBytes(Data / "nemo/actions/quorvel.nemo_action", "changed");
  const ino_t edited = inode(entries[3]);
  fs::permissions(Data / "kio/servicemenus/quorvel.desktop", fs::perms::owner_read | fs::perms::owner_write);

  WriteDesktopEntries(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/");
  EXPECT_EQ(inode(entries[0]), before[0]);
  EXPECT_EQ(inode(entries[1]), before[1]);  // made executable again in place
  EXPECT_NE(fs::status(Data / "kio/servicemenus/quorvel.desktop").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_EQ(inode(entries[2]), before[2]);
  EXPECT_NE(inode(entries[3]), edited);
  EXPECT_EQ(Entry("nemo/actions/quorvel.nemo_action"), entries[3].Content);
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
