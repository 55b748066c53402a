// The registrar as a user runs it on POSIX: the real program, copied into a
// folder of its own, with its own data folder for the desktop's entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "shell/DesktopEntries.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"
#include "tests/ProgramRun.h"
#include "tests/ScopedEnv.h"
#include "tests/SpawnWait.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Zero when the file is missing; a file replaced by a new one gets a new inode, so equal inodes
// show a file was not replaced.
ino_t InodeOf(const fs::path& file) {
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class VerbsmithTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  fs::path Data = Dir / "data";
  fs::path Store = Data / "quorvel/classes-root.reg";
  // The blank, the ampersand and the quotes check that the written entries quote the path.
  fs::path Folder = Dir / "Tools & \"Co\" 2";  // no converter there
  // The registrar names the converter in its own folder, so it must run from this copy, not from
  // the build folder.
  fs::path Registrar = Folder / "verbsmith";
  fs::path Err = Dir / "stderr.txt";
  fs::path Out = Dir / "stdout.txt";
  // The files one registration run makes; all must exist after it.
  const std::vector<fs::path> Files = {Store, Data / "applications/quorvel.desktop",
                                       Data / "kio/servicemenus/quorvel.desktop", Data / "nautilus/scripts/Quorvel",
                                       Data / "nemo/actions/quorvel.nemo_action"};

  void SetUp() override {
    fs::create_directories(Folder);
    // Each test has a fresh temporary folder, so the copy finds no file in the way.
    fs::copy_file(BuiltProgram(RegistrarFileName), Registrar);
  }

  int Run(const std::vector<std::string>& args = {}) {
    // "sh" fills $0, $1 is the output file, which is shifted off before exec runs the registrar
    // and its arguments with standard output sent to that file.
    std::vector<std::string> argv = {"/bin/sh", "-c",         "out=$1; shift; exec \"$@\" >\"$out\"",
                                     "sh",      Out.string(), Registrar.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // XDG_DATA_HOME sends every entry into Data and HOME into the test folder; the empty display
    // variables leave it no display to find.
    return SpawnAndWait(argv,
                        {{"XDG_DATA_HOME", Data.string()},
                         {"HOME", (Dir / "home").string()},
                         {"DISPLAY", ""},
                         {"WAYLAND_DISPLAY", ""},
                         {"QT_QPA_PLATFORM", ""}},
                        Err.string())
        .ExitCode;
  }

  // Every file below the data folder, with its content.
  std::map<std::string, std::string> DataFiles() {
    std::map<std::string, std::string> files;
    // No data folder gives an empty map; keys are full paths, so a file that moves shows as a
    // change.
    if (fs::exists(Data))
      for (const auto& entry : fs::recursive_directory_iterator(Data))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path());
    return files;
  }

  bool Registered(const fs::path& converter) {
    TScopedEnv env;
    env.Set("XDG_DATA_HOME", Data.string());
    // The check runs with XDG_DATA_HOME set to Data so it reads the store the registrar wrote.
    return IsContextVerbRegistered(U16(converter.string()), u"Quorvel");
  }
};

TEST_F(VerbsmithTest, RegistersTheConverterBesideItOnce) {
  ASSERT_EQ(Run(), 0) << ReadBytes(Err);
  EXPECT_EQ(ReadBytes(Err), "");
  EXPECT_EQ(ReadBytes(Out), "");
  EXPECT_TRUE(Registered(Folder / "quorvel"));
  EXPECT_FALSE(Registered(BuiltProgram(RegistrarFileName).parent_path() / "quorvel"));
  EXPECT_NE(ReadBytes(Data / "applications/quorvel.desktop").find("TryExec=" + (Folder / "quorvel").string() + "\n"),
            std::string::npos);

  std::vector<ino_t> before;
  for (const auto& f : Files) before.push_back(InodeOf(f));
  ASSERT_EQ(Run(), 0) << ReadBytes(Err);
  // The second run must leave every file in place; a missing file gives 0 both times.
  for (size_t i = 0; i < Files.size(); ++i) EXPECT_EQ(InodeOf(Files[i]), before[i]) << Files[i];
}

TEST_F(VerbsmithTest, RegressionHelpAndVersionPrintAndWriteNothing) {
  ASSERT_EQ(Run({"--help"}), 0) << ReadBytes(Err);
  const std::string help = ReadBytes(Out);
  EXPECT_TRUE(help.starts_with("Usage: verbsmith [--remove]\n")) << help;
  for (const char* option : {"--remove", "--help", "--version"}) EXPECT_NE(help.find(option), std::string::npos);
  EXPECT_NE(help.find((Folder / "quorvel").string()), std::string::npos) << help;
  EXPECT_EQ(Run({"-h"}), 0);
  EXPECT_EQ(ReadBytes(Out), help);
  ASSERT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(ReadBytes(Out), "2.001\n");
  EXPECT_EQ(ReadBytes(Err), "");
  // Printing help or the version must not even make the data folder.
  EXPECT_FALSE(fs::exists(Data));
}

TEST_F(VerbsmithTest, ArgumentsItDoesNotKnowWriteNothingAndEndWithCodeTwo) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Said;
  };
  // Every refusal ends with this same text after its own first part.
  const std::string tail = ", so nothing was written; run \"verbsmith --help\" for its options.\n";
  const TCase cases[] = {
      {{"--frobnicate"}, "verbsmith: unknown option \"--frobnicate\"" + tail},
      {{"-remove"}, "verbsmith: unknown option \"-remove\"" + tail},
      {{"/etc/passwd"}, "verbsmith: unexpected argument \"/etc/passwd\"" + tail},
      {{"--remove", "/etc/passwd"}, "verbsmith: unexpected argument \"/etc/passwd\"" + tail},
      {{"--remove", "--help"}, "verbsmith: it takes one option at a time" + tail},
      {{""}, "verbsmith: unexpected argument \"\"" + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    EXPECT_EQ(Run(c.Args), 2);
    EXPECT_EQ(ReadBytes(Err), c.Said);
    EXPECT_EQ(ReadBytes(Out), "");
    EXPECT_FALSE(fs::exists(Data));
  }
}

TEST_F(VerbsmithTest, RegressionRemoveTakesEveryEntryAndTheRecordAwayAndNothingElse) {
  const fs::path other = Data / "applications/other.desktop";
  fs::create_directories(other.parent_path());
  WriteBytes(other, "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n");
  // The snapshot holds the other program's entry, so equality after removal shows only this
  // registrar's files went.
  const auto before = DataFiles();
  ASSERT_EQ(Run(), 0) << ReadBytes(Err);
  for (const auto& f : Files) ASSERT_TRUE(fs::exists(f)) << f;

  ASSERT_EQ(Run({"--remove"}), 0) << ReadBytes(Err);
  EXPECT_EQ(ReadBytes(Err), "");
  EXPECT_EQ(ReadBytes(Out), "");
  // The folders the file managers read stay; the record's own goes.
  EXPECT_EQ(DataFiles(), before);
  EXPECT_FALSE(fs::exists(Data / "quorvel"));

  // Again, with nothing left to remove: nothing is made.
  ASSERT_EQ(Run({"--remove"}), 0) << ReadBytes(Err);
  EXPECT_EQ(DataFiles(), before);
  EXPECT_FALSE(fs::exists(Data / "quorvel"));
  EXPECT_FALSE(Registered(Folder / "quorvel"));
}

TEST_F(VerbsmithTest, RegressionAProgramFolderThatIsNotUtf8WritesWhatItCanAndNamesTheRest) {
  const fs::path folder = Dir / "bytes \xff here";
  fs::create_directories(folder);
  const fs::path registrar = folder / "verbsmith";
  fs::copy_file(BuiltProgram(RegistrarFileName), registrar);
  // Run uses the Registrar member, so this points it at the copy in the folder whose name is not
  // valid UTF-8.
  Registrar = registrar;
  // Exit code 1 reports the two entries it could not write, while the others are still written.
  EXPECT_EQ(Run(), 1);
  const std::string err = ReadBytes(Err);
  EXPECT_NE(err.find("Cannot create file \"" + (Data / "applications/quorvel.desktop").string() +
                     "\". The Open With entry would name the program by its path, which is not valid UTF-8"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Cannot create file \"" + (Data / "kio/servicemenus/quorvel.desktop").string() +
                     "\". Dolphin's service menu would name"),
            std::string::npos)
      << err;
  for (const auto& f : {Store, Data / "nautilus/scripts/Quorvel", Data / "nemo/actions/quorvel.nemo_action"})
    EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_TRUE(Registered(folder / "quorvel"));
}

TEST_F(VerbsmithTest, ABadValueInTheFileEntryStopsItBeforeTheFolderEntry) {
  {
    // The braces end reg's life before the store is read; the files' command gets an integer where
    // a string belongs.
    TRegistry reg(U16(Store.string()));
    ASSERT_TRUE(reg.OpenKey(u"\\*\\shell\\Quorvel\\command", true));
    reg.WriteInteger(u"", 7);
    ASSERT_TRUE(reg.OpenKey(u"\\Directory\\shell\\Quorvel\\command", true));
    reg.WriteString(u"", u"/usr/bin/other %1");
  }
  const std::string before = ReadBytes(Store);
  EXPECT_EQ(Run(), 1);
  const std::string err = ReadBytes(Err);
  // The registrar refuses to read the integer default value as a string and stops with that
  // message.
  EXPECT_EQ(err, "verbsmith: Invalid data type for ''\n");
  EXPECT_EQ(ReadBytes(Store), before);
  // The store keeps its bytes, and no entry after the failed one is written.
  EXPECT_FALSE(fs::exists(Data / "applications/quorvel.desktop"));
}

TEST_F(VerbsmithTest, AStoreItCannotWriteIsSkippedSilently) {
  fs::create_directories(Data);
  // A plain file where the store's folder belongs stops the store from being written, yet the run
  // exits 0, prints nothing and leaves the file as it was.
  WriteBytes(Data / "quorvel", "a file where the store's folder belongs");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadBytes(Err), "");
  EXPECT_EQ(ReadBytes(Data / "quorvel"), "a file where the store's folder belongs");
}

}  // namespace
