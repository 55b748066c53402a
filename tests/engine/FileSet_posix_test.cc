// The file sets of POSIX systems: symbolic links, pipes and devices.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/Errors.h"
#include "tests/engine/FileSetTest.h"

namespace fs = std::filesystem;

// A link back up the tree is not followed round the loop.
TEST_F(FileSetTest, RegressionLinkLoopIsNotFollowed) {
  Files({"t/a.txt", "t/sub/b.txt"});
  fs::create_directory_symlink(Work / "t", Work / "t/sub/up");
  fs::create_symlink(Work / "t/a.txt", Work / "t/link.txt");
  ConvertFiles(W("t"), W("t.html"));
  EXPECT_TRUE(fs::exists(Work / "t/a.html"));
  EXPECT_TRUE(fs::exists(Work / "t/sub/b.html"));
  EXPECT_TRUE(fs::exists(Work / "t/link.html"));
}

// A pipe with no writer would block a run for ever: pipes and devices in a
// listing are passed over, and one named alone is refused at once, never read.
TEST_F(FileSetTest, RegressionPipesAndDevicesAreNeverRead) {
  Files({"t/a.txt"});
  ASSERT_EQ(::mkfifo((Work / "t/p").c_str(), 0600), 0);
  ConvertFiles(W("t"), W("t.html"));
  ConvertFiles(W("t/*"), W("t/"));
  EXPECT_EQ(Tree(), (Paths{"t/", "t/a.txt", "t/a.html", "t/p"}));
  for (const char* named : {"t/p", "/dev/zero", "/dev/urandom"}) {
    const std::u16string source = named[0] == '/' ? U16(named) : W(named);
    try {
      ConvertFiles(source, W("out.html"));
      ADD_FAILURE() << named << " was read";
    } catch (const EFileOpenError& e) {
      EXPECT_NE(std::string(e.what()).find("Not a regular file"), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(Work / "out.html"));
}

namespace {

// Removes name in the folder open at dir with everything in it, a level at
// a time through descriptors: no path below it has to fit the system's limit.
void RemoveAt(int dir, const char* name) {
  if (::unlinkat(dir, name, 0) == 0) return;
  const int fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (DIR* listing = ::fdopendir(::dup(fd))) {
    std::vector<std::string> names;
    while (const dirent* d = ::readdir(listing))
      if (std::string_view(d->d_name) != "." && std::string_view(d->d_name) != "..") names.push_back(d->d_name);
    ::closedir(listing);
    for (const std::string& entry : names) RemoveAt(fd, entry.c_str());
  }
  ::close(fd);
  ::unlinkat(dir, name, AT_REMOVEDIR);
}

// The bytes of name below the folder open at dir, reached level by level; empty when it cannot be read.
std::string ReadAt(int dir, const std::vector<std::string>& levels, const char* name) {
  int fd = ::dup(dir);
  for (const std::string& level : levels) {
    const int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    if (next < 0) return {};
    fd = next;
  }
  const int file = ::openat(fd, name, O_RDONLY | O_CLOEXEC);
  ::close(fd);
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; file >= 0 && (n = ::read(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  if (file >= 0) ::close(file);
  return bytes;
}

}  // namespace

// A tree whose deepest paths are longer than the system takes in one call is
// converted to its end, pooled or one by one: every file is reached from its
// folder, and each page is the one its text gives at a short path.
TEST_F(FileSetTest, FilesBelowTheLongestPathAreConverted) {
  const std::string text = "A text deep down\nwith a second line\n";
  Files({"short/"});
  WriteBytes(Work / "short/t.txt", text);
  ConvertFiles(W("short/t.txt"), W("short/t.html"));
  const std::string page = ReadBytes(Work / "short/t.html");
  ASSERT_FALSE(page.empty());
  // Levels of 200 bytes, a text on every fifth and on the last.
  const std::vector<std::string> levels(PATH_MAX / 200 + 4, std::string(200, 'd'));
  ASSERT_GT(levels.size() * 201, size_t{PATH_MAX});
  for (unsigned workers : {1u, 4u}) {
    SCOPED_TRACE(workers);
    const int work = ::open(Work.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(work, 0);
    ASSERT_EQ(::mkdirat(work, "tree", 0777), 0);
    int fd = ::openat(work, "tree", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t texts = 0;
    for (size_t k = 0; k < levels.size() && fd >= 0; ++k) {
      ASSERT_EQ(::mkdirat(fd, levels[k].c_str(), 0777), 0);
      const int next = ::openat(fd, levels[k].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = next;
      if (k % 5 != 0 && k + 1 != levels.size()) continue;
      const int file = ::openat(fd, "t.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ::close(file);
      ++texts;
    }
    ASSERT_GE(fd, 0);
    ::close(fd);

    Kept.Clear();
    SetPageWorkers(workers);
    TFileSetOptions options;
    options.Observer = &Kept;
    ConvertFiles(W("tree"), W("out/"), options);
    EXPECT_EQ(std::count_if(Kept.Events.begin(), Kept.Events.end(),
                            [](const std::string& e) { return e.starts_with("wrote "); }),
              static_cast<std::ptrdiff_t>(texts));
    const int out = ::openat(work, "out", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<std::string> below{"tree"};
    for (size_t k = 0; k < levels.size(); ++k) {
      below.push_back(levels[k]);
      if (k % 5 == 0 || k + 1 == levels.size()) {
        EXPECT_EQ(ReadAt(out, below, "t.html"), page) << "level " << k;
      }
    }
    ::close(out);
    RemoveAt(work, "tree");
    RemoveAt(work, "out");
    ::close(work);
  }
}

namespace {

// A file set with symbolic links in it, for comparing the pooled run with
// the one-by-one run.
struct TLinkCase {
  const char* Name;
  std::vector<std::string> Files;                          // as MakeTree takes them
  std::vector<std::pair<std::string, std::string>> Links;  // link, what it holds
  const char* Source;
  const char* Destination;
};

void PrintTo(const TLinkCase& c, std::ostream* os) { *os << c.Name; }

const TLinkCase kLinkCases[] = {
    // z.txt leads to a's page once a.txt is converted: no source then.
    {"SourceLeadsToAnEarlierPage", {"d/a.txt", "d/b.txt"}, {{"d/z.txt", "a.html"}}, "d", "d.html"},
    // a's page is a link to z.html, a later source: kept, or forced the link
    // gives way to the page and z.html stays a source under either name.
    {"PageLinkLeadsToALaterSource",
     {"d/a.txt", "d/b/c.txt", "d/z.html", "d/z.txt"},
     {{"d/a.html", "z.html"}, {"d/y.txt", "z.html"}},
     "d",
     "d.html"},
    // b's page is a link that leads to a's page once that is written.
    {"PageLinkLeadsToAnEarlierPage", {"in/a.txt", "in/b.txt", "out/"}, {{"out/b.html", "a.html"}}, "in/*.txt", "out/"},
    // c's page is c.txt under another name: skipped.
    {"PageLinkLeadsToItsSource", {"d/a.txt", "d/c.txt", "d/e.txt"}, {{"d/c.html", "c.txt"}}, "d", "d.html"},
    // A source that cannot be read ends the run there.
    {"UnreadableSourceMidway",
     {"d/f1.txt", "d/f2.txt", "d/f3.txt", "d/f4.txt", "d/n/f5.txt", "d/n/f6.txt", "d/o.txt"},
     {{"d/m.txt", "nowhere"}},
     "d",
     "d.html"},
    // Folder links: one out of the tree is passed over, one inside it is
    // followed, wherever the run's pages go.
    {"FolderLinksInAndOutOfTheTree",
     {"top/t/a.txt", "top/t/real/b.txt", "top/t/real/c.txt", "other/x.txt", "top/y.txt"},
     {{"top/t/docs", "../../other"}, {"top/t/up", ".."}, {"top/t/alias", "real"}},
     "top/t",
     "top/t.html"},
    {"FolderLinksOutOfAPatternsFolder",
     {"top/t/a.txt", "top/t/real/b.txt", "other/x.txt"},
     {{"top/t/docs", "../../other"}, {"top/t/alias", "real"}},
     "top/t/*.*",
     "out/"},
    // Links at pages' names: to a file outside the tree, to a source, dangling.
    {"LinksAtPagePaths",
     {"t/a.txt", "t/b.txt", "t/c.txt", "t/d.txt", "secret.txt"},
     {{"t/a.html", "../secret.txt"}, {"t/b.html", "d.txt"}, {"t/c.html", "nowhere"}},
     "t",
     "t.html"},
};

class FileSetLinksTest : public FileSetTest, public ::testing::WithParamInterface<TLinkCase> {};

// Each case as it is and forced.
TEST_P(FileSetLinksTest, SameTreeAndErrorAsOneByOne) {
  const TLinkCase& c = GetParam();
  for (bool force : {false, true}) {
    SCOPED_TRACE(force ? "forced" : "not forced");
    Force = force;
    ExpectPooledAsOneByOne(
        [&] {
          for (const std::string& name : c.Files) MakeTree(Work.Path(), {name.c_str()});
          for (const auto& [link, target] : c.Links) {
            fs::create_directories((Work / link).parent_path());
            fs::create_symlink(target, Work / link);
          }
        },
        [&] { Convert(c.Source, c.Destination); });
  }
}

INSTANTIATE_TEST_SUITE_P(Links, FileSetLinksTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

// A link at a page's name is never written through: "ln -s ~/secret
// t/notes.html" kept that file's bytes only while nothing converted t.
TEST_F(FileSetTest, RegressionLinkAtAPagePathIsNotWrittenThrough) {
  Files({"t/notes.txt", "secret"});
  fs::create_symlink(Work / "secret", Work / "t/notes.html");
  Convert("t", "t.html");
  EXPECT_TRUE(fs::is_symlink(Work / "t/notes.html"));
  EXPECT_EQ(Kept.Pages, std::vector<std::string>{"t/notes.html"});
  // Forced, the link itself gives way to the page.
  Force = true;
  Convert("t", "t.html");
  EXPECT_FALSE(fs::is_symlink(Work / "t/notes.html"));
  EXPECT_EQ(Title("t/notes.html"), "text of t/notes.txt");
  EXPECT_EQ(ReadBytes(Work / "secret"), "text of secret");
}

// An unpacked archive holding "docs -> ../.." made a tree run write pages
// two levels up; a link inside the tree is still followed.
TEST_F(FileSetTest, RegressionFolderLinkOutOfTheTreeIsNotFollowed) {
  Files({"home/notes.txt", "home/dl/pkg/a.txt", "home/dl/pkg/real/b.txt"});
  fs::create_directory_symlink("../..", Work / "home/dl/pkg/docs");
  fs::create_directory_symlink("real", Work / "home/dl/pkg/alias");
  for (const char* source : {"home/dl/pkg", "home/dl/pkg/*.*"}) Convert(source, "home/dl/pkg/");
  EXPECT_FALSE(fs::exists(Work / "home/notes.html"));
  EXPECT_FALSE(fs::exists(Work / "home/dl/pkg/docs/notes.html"));
  EXPECT_TRUE(fs::exists(Work / "home/dl/pkg/real/b.html"));
  EXPECT_TRUE(fs::exists(Work / "home/dl/pkg/alias/b.html"));
}

// A file named "q?x.txt" clicked in a file manager is that file alone, and
// a folder named "a*" that folder, into any destination; a pattern that
// names nothing exactly still matches.
TEST_F(FileSetTest, RegressionAnExactNameWinsOverThePattern) {
  Files({"q?x.txt", "qzx.txt", "a*/b.txt", "ab/c.txt"});
  Convert("q?x.txt", "q?x.html");
  Convert("a*", "a*.html");
  Convert("a*", "out/");
  EXPECT_EQ(Tree(), (Paths{"q?x.txt", "q?x.html", "qzx.txt", "a*/", "a*/b.txt", "a*/b.html", "ab/", "ab/c.txt", "out/",
                           "out/a*/", "out/a*/b.html"}));
  Convert("q?x.*", "out/");
  EXPECT_TRUE(fs::exists(Work / "out/qzx.html"));
}

namespace {

constexpr int kNoFileSystem = 77;

void WriteProcFile(const char* name, const std::string& text) {
  const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(kNoFileSystem);
  ::close(fd);
}

// Runs body in a child process that has a file system of bytes of its own
// mounted at folder, and returns what body returns; kNoFileSystem where no
// such file system can be had (no mount namespaces here).
int WithSmallFileSystem(const fs::path& folder, size_t bytes, const std::function<int()>& body) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kNoFileSystem);
    if (uid != 0) {
      WriteProcFile("/proc/self/setgroups", "deny");
      WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0)
      ::_exit(kNoFileSystem);
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

// On a small disk, pooled pages in flight held room that a one-by-one run
// never uses, so the run ended a few pages earlier. It ends where the
// one-by-one run ends, with the same pages and the same error.
TEST_F(FileSetTest, RegressionFullDiskEndsAPooledRunAsOneByOne) {
  std::string text;
  while (text.size() < 100000) text += "A line of prose, as texts hold them.\n";
  fs::create_directory(Work / "src");
  for (int i = 10; i < 30; ++i) WriteBytes(Work / ("src/t" + std::to_string(i) + ".txt"), text);
  fs::create_directory(Work / "disk");
  const int code = WithSmallFileSystem(Work / "disk", 3 << 20, [&] {
    for (unsigned workers : {1u, 2u, 4u}) {
      for (const auto& e : fs::directory_iterator(Work / "disk")) fs::remove(e.path());
      SetPageWorkers(workers);
      std::string outcome;
      try {
        Convert("src/*.txt", "disk/");
        outcome = "no error\n";
      } catch (const std::exception& e) {
        outcome = std::string(e.what()) + "\n";
      }
      for (const auto& e : fs::directory_iterator(Work / "disk"))
        outcome += e.path().filename().string() + " " + std::to_string(fs::file_size(e.path())) + "\n";
      WriteBytes(Work / ("outcome-" + std::to_string(workers)), outcome);
    }
    return 0;
  });
  if (code == kNoFileSystem) GTEST_SKIP() << "no file system of a test's own can be mounted here";
  ASSERT_EQ(code, 0);
  const std::string alone = ReadBytes(Work / "outcome-1");
  EXPECT_NE(alone.find("No space left on device"), std::string::npos) << alone;
  EXPECT_NE(alone.find("t15.html"), std::string::npos) << "some pages fit: " << alone;
  for (const char* pooled : {"outcome-2", "outcome-4"}) EXPECT_EQ(ReadBytes(Work / pooled), alone) << pooled;
}
