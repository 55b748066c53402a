#include "shell/DesktopEntries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/SpawnWait.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// --- The file managers' reading of their entries, written from their rules ---

// The value escapes of a desktop file: \s \n \t \r \\.
std::string UnescapedValue(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out.push_back(v[i]);
      continue;
    }
    const char c = v[++i];
    out.push_back(c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c);
  }
  return out;
}

// The raw value of key in [group]; "" when missing.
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
      return line.substr(key.size() + 1);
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

// A command line split as a POSIX shell does, without expansions (the way
// the Nemo file manager turns its Exec line into arguments).
std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const size_t close = line.find('\'', i + 1);
      EXPECT_NE(close, std::string::npos) << line;
      word += line.substr(i + 1, close - i - 1);
      i = close;
    } else if (c == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && std::string("$`\"\\\n").find(line[i + 1]) != std::string::npos)
          ++i;
        word.push_back(line[i]);
      }
    } else if (c == '\\' && i + 1 < line.size()) {
      word.push_back(line[++i]);
    } else {
      word.push_back(c);
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// Nemo's Exec: the value escapes, every selected path (escaped) for %F, "%%"
// for a percent sign, then split as a shell would.
std::vector<std::string> NemoArgv(const std::string& rawExec, const std::vector<std::string>& paths) {
  const std::string exec = UnescapedValue(rawExec);
  std::string line;
  for (size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '%' && i + 1 < exec.size()) {
      const char code = exec[++i];
      if (code == '%') {
        line.push_back('%');
      } else {
        EXPECT_EQ(code, 'F') << exec;
        for (size_t p = 0; p < paths.size(); ++p) {
          if (p) line.push_back(' ');
          for (char c : paths[p]) {
            if (!isalnum(static_cast<unsigned char>(c))) line.push_back('\\');
            line.push_back(c);
          }
        }
      }
    } else {
      line.push_back(exec[i]);
    }
  }
  return ShellWords(line);
}

// --- The fixture: a stand-in converter at an awkward path that logs each run ---

const std::string Awkward = "conv \"dir\" 'it's' $HOME `x` \\ 100% tab\there";
const std::vector<std::string> Clicked = {"/tmp/some folder/my \"notes\" 1.txt", "/tmp/it's $HOME & more"};

class DesktopEntriesTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  fs::path Data = Dir / "data";
  fs::path Log = Dir / "runs.log";
  fs::path Converter = Dir / Awkward / "quorvel";

  void SetUp() override {
    fs::create_directories(Converter.parent_path());
    WriteBytes(Converter,
               "#!/bin/sh\n"
               "printf 'run %s\\n' \"$#\" >> \"$QUORVEL_TEST_LOG\"\n"
               "for a do printf '[%s]\\n' \"$a\" >> \"$QUORVEL_TEST_LOG\"; done\n");
    fs::permissions(Converter, fs::perms::owner_all);
    WriteDesktopEntries(U16(Converter.string()), u"Quorvel", Dir.U("data") + u"/");
  }

  std::string Entry(const std::string& relative) { return ReadBytes(Data / relative); }
  std::string Run(const std::vector<std::string>& argv, std::map<std::string, std::string> env = {}) {
    fs::remove(Log);
    env["QUORVEL_TEST_LOG"] = Log.string();
    EXPECT_EQ(SpawnAndWait(argv, env).ExitCode, 0) << argv[0];
    return ReadBytes(Log);
  }
};

std::string RunsFor(const std::vector<std::string>& paths) {
  std::string log;
  for (const auto& p : paths) log += "run 1\n[" + p + "]\n";
  return log;
}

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

  const std::string script = (Data / "nautilus/scripts/Quorvel").string();
  EXPECT_EQ(Run({script}, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", Clicked[0] + "\n" + Clicked[1] + "\n"}}),
            RunsFor(Clicked));
  EXPECT_EQ(Run({script}, {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", Clicked[1]}}), RunsFor({Clicked[1]}));

  const std::string nemo = ValueOf(Entry("nemo/actions/quorvel.nemo_action"), "Nemo Action", "Exec");
  EXPECT_EQ(Run(NemoArgv(nemo, Clicked)), RunsFor(Clicked));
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
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Extensions"), "any;");
  EXPECT_EQ(ValueOf(nemo, "Nemo Action", "Selection"), "notnone");

  // Both Dolphin and Nautilus ignore entries that are not executable.
  for (const char* file : {"kio/servicemenus/quorvel.desktop", "nautilus/scripts/Quorvel"})
    EXPECT_NE(fs::status(Data / file).permissions() & fs::perms::owner_exec, fs::perms::none) << file;

  const fs::path out = Dir / "validate.out";
  const auto result = SpawnAndWait({"/bin/sh", "-c", "desktop-file-validate \"$1\" >\"$2\" 2>&1", "sh",
                                    (Data / "applications/quorvel.desktop").string(), out.string()});
  EXPECT_EQ(result.ExitCode, 0) << ReadBytes(out);
  EXPECT_EQ(ReadBytes(out), "");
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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopExecArgument(U16(c.Path)), c.Exec) << c.Path;
    EXPECT_EQ(ShellQuoted(U16(c.Path)), c.Shell) << c.Path;
    EXPECT_EQ(DesktopExecArgv(DesktopExecArgument(U16(c.Path)), "x"), std::vector<std::string>{c.Path});
    EXPECT_EQ(ShellWords(ShellQuoted(U16(c.Path))), std::vector<std::string>{c.Path});
  }
}

}  // namespace
