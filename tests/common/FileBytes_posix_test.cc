// The file access of POSIX systems: pipes and devices, a killed process,
// permissions and symbolic links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>
#include <vector>

#include "common/Errors.h"
#include "common/FileBytes.h"
#include "tests/TempDir.h"

namespace fs = std::filesystem;

// A pipe without a writer would block the read for ever, and /dev/zero would
// grow the buffer without bound: only regular files are read.
TEST(ReadFileBytes, RegressionPipesAndDevicesAreRefusedAtOnce) {
  TTempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const std::string& path : {(dir / "fifo").string(), std::string("/dev/zero"), std::string("/dev/null")}) {
    try {
      ReadFileBytes(U16(path));
      ADD_FAILURE() << path;
    } catch (const EFileOpenError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". Not a regular file");
    }
  }
}

// A run killed while writing leaves no temporary file behind.
TEST(WriteFileReplacing, RegressionKilledWriteLeavesNothingBehind) {
  TTempDir dir;
  // A folder path longer than the old cut of 200 characters, which put the
  // temporary file into a parent folder.
  const std::string deep = std::string(90, 'a') + "/" + std::string(90, 'b') + "/" + std::string(90, 'c');
  fs::create_directories(dir / deep);
  const fs::path page = dir / deep / (std::string(240, 'p') + ".html");
  WriteBytes(page, "old page");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TFileReplacement file(U16(page.string()));
    file.Write(std::string(1 << 20, 'x'));
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(dir.Path())) left.push_back(e.path().string());
  EXPECT_EQ(left.size(), 4u);  // the three folders and the page
  EXPECT_EQ(ReadBytes(page), "old page");
  WriteFileReplacing(U16(page.string()), "new page");
  EXPECT_EQ(ReadBytes(page), "new page");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / deep), fs::directory_iterator()), 1);
}

namespace {

// The names in a folder.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Makes a file look as if it was last written a minute ago.
void Age(const fs::path& file) { fs::last_write_time(file, fs::last_write_time(file) - std::chrono::minutes(1)); }

// Writes without unnamed files, as on file systems that have none.
struct TNamedFilesOnly {
  TNamedFilesOnly() { SetUnnamedFilesAllowed(false); }
  ~TNamedFilesOnly() { SetUnnamedFilesAllowed(true); }
};

}  // namespace

// Without unnamed files a killed run leaves its hidden file behind; the next
// run that writes into that folder removes it, but never the hidden file of
// a run still writing, which holds a lock on it.
TEST(WriteFileReplacing, RegressionKilledWritesLeftoversGoWithTheNextRun) {
  TTempDir dir;
  const TNamedFilesOnly named;
  WriteBytes(dir / "big.html", "old page");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TFileReplacement file(dir.U("big.html"));
    file.Write(std::string(1 << 20, 'x'));
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::set<std::string> left = Names(dir.Path());
  ASSERT_EQ(left.size(), 2u);
  left.erase("big.html");
  const std::string leftover = *left.begin();
  ASSERT_TRUE(IsTemporaryName(leftover)) << leftover;

  // One being written, and one too new to tell: both stay.
  const std::string writing = ".~other.html.Ab12Cd", fresh = ".~new.html.Ef34Gh";
  WriteBytes(dir / writing, "partial");
  WriteBytes(dir / fresh, "partial");
  const int held = ::open((dir / writing).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  Age(dir / leftover);
  Age(dir / writing);

  WriteFileReplacing(dir.U("other.txt"), "another file in the folder");
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"big.html", "other.txt", writing, fresh}));
  EXPECT_EQ(ReadBytes(dir / "big.html"), "old page");
  ::close(held);
}

// A link at the name of a page gives way to the page: what it led to, inside
// the folder or outside it, is never written.
TEST(TFileReplacement, ReplacingALinkLeavesWhatItLedTo) {
  TTempDir dir;
  WriteBytes(dir / "secret", "secret");
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "secret", dir / "sub/page.html");
  fs::create_symlink("nowhere", dir / "sub/dangling.html");
  WriteFileReplacing(dir.U("sub/plain.html"), "page");
  const fs::perms newFile = fs::status(dir / "sub/plain.html").permissions();
  for (const char* name : {"sub/page.html", "sub/dangling.html"}) {
    TFileReplacement file(dir.U(name), TAtLink::Replace);
    file.Write("page");
    file.Commit();
    EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(ReadBytes(dir / name), "page") << name;
    EXPECT_EQ(fs::status(dir / name).permissions(), newFile) << name << ": a new file's mode";
  }
  EXPECT_EQ(ReadBytes(dir / "secret"), "secret");
}

// The start of a file: a link counts only where links are followed, and
// nothing but a regular file is read.
TEST(ReadLeadingBytes, ReadsOnlyRegularFiles) {
  TTempDir dir;
  WriteBytes(dir / "f", "abcdef");
  fs::create_symlink("f", dir / "link");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string bytes;
  ASSERT_TRUE(ReadLeadingBytes(dir.U("f"), 3, false, bytes));
  EXPECT_EQ(bytes, "abc");
  ASSERT_TRUE(ReadLeadingBytes(dir.U("f"), 100, false, bytes));
  EXPECT_EQ(bytes, "abcdef");
  EXPECT_TRUE(ReadLeadingBytes(dir.U("link"), 3, true, bytes));
  for (const char* name : {"link", "fifo", "missing", ""})
    EXPECT_FALSE(ReadLeadingBytes(dir.U(name), 3, false, bytes)) << name;
  EXPECT_FALSE(ReadLeadingBytes(U16("/dev/zero"), 3, true, bytes));
}

TEST(WriteFileReplacing, ReplacesWholeAndKeepsMode) {
  TTempDir dir;
  WriteBytes(dir / "f", "old content");
  fs::permissions(dir / "f", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileReplacing(dir.U("f"), "new");
  EXPECT_EQ(ReadBytes(dir / "f"), "new");
  EXPECT_EQ(fs::status(dir / "f").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);  // no temp left
}

TEST(WriteFileReplacing, WritesThroughASymbolicLink) {
  TTempDir dir;
  WriteBytes(dir / "target", "old");
  fs::create_symlink(dir / "target", dir / "link");
  WriteFileReplacing(dir.U("link"), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(ReadBytes(dir / "target"), "new");
}

// The identity a commit reports is what the name leads to afterwards, for a
// new file, a replaced one and one written through a link.
TEST(TFileReplacement, CommittedIdentityIsWhatTheNameNowLeadsTo) {
  TTempDir dir;
  WriteBytes(dir / "old", "old");
  fs::create_symlink("old", dir / "link");
  for (const char* name : {"new", "old", "link"}) {
    TFileReplacement file(dir.U(name));
    file.Write("page");
    uint64_t device = 0, inode = 0;
    EXPECT_FALSE(file.CommittedIdentity(device, inode)) << name << ": before Commit";
    file.Commit();
    TFileStamp now;
    ASSERT_TRUE(StampOf(dir.U(name), now)) << name;
    ASSERT_TRUE(file.CommittedIdentity(device, inode)) << name;
    EXPECT_EQ(device, now.Device) << name;
    EXPECT_EQ(inode, now.Inode) << name;
  }
}

// A file that appears at the target while the new one is written is
// replaced like any other, and no temporary is left beside it.
TEST(TFileReplacement, ReplacesAFileThatAppearedMeanwhile) {
  TTempDir dir;
  TFileReplacement file(dir.U("page"));
  file.Write("new");
  WriteBytes(dir / "page", "other");
  file.Commit();
  EXPECT_EQ(ReadBytes(dir / "page"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}
