#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/Errors.h"
#include "tests/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The reasons the system gives: strerror's texts on POSIX, checked word for
// word; on Windows the system's own messages, which differ between its
// versions and languages, so only that there is one is checked.
#ifdef _WIN32
constexpr bool kExactReasons = false;
// Devices every system has, which a read would take as endless or empty files.
const std::string kDevices[] = {"NUL", "\\\\.\\NUL"};
#else
constexpr bool kExactReasons = true;
const std::string kDevices[] = {"/dev/null", "/dev/zero"};
#endif

// A message is the path's sentence followed by the system's reason.
void ExpectMessage(const std::string& what, const std::string& sentence, const std::string& posixReason) {
  if (kExactReasons) {
    EXPECT_EQ(what, sentence + posixReason);
  } else {
    EXPECT_TRUE(what.starts_with(sentence) && what.size() > sentence.size()) << what;
  }
}

}  // namespace

TEST(ReadFileBytes, MissingFileNamesFullPathAndReason) {
  TTempDir dir;
  try {
    ReadFileBytes(dir.U("missing.txt"));
    FAIL();
  } catch (const EFileOpenError& e) {
    ExpectMessage(e.what(), "Cannot open file \"" + (dir / "missing.txt").string() + "\". ",
                  "No such file or directory");
  }
}

// A device is never read: it could block the run or grow the buffer
// without bound, and a folder is refused with the same error kind.
TEST(ReadFileBytes, RegressionDevicesAndFoldersAreRefused) {
  for (const std::string& device : kDevices) {
    try {
      ReadFileBytes(U16(device));
      ADD_FAILURE() << device << " was read";
    } catch (const EFileOpenError& e) {
      EXPECT_NE(std::string(e.what()).find("\". Not a regular file"), std::string::npos) << e.what();
    }
  }
  TTempDir dir;
  try {
    ReadFileBytes(dir.U(""));
    ADD_FAILURE() << "a folder was read";
  } catch (const EFileOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
  }
}

// The longest file name the systems take: 255 bytes on Linux (NAME_MAX),
// 255 UTF-16 units on Windows.
constexpr size_t kLongestName = 255;

TEST(TemporaryNamePrefix, CutsOnlyTheNameAndWithinTheLimit) {
  EXPECT_EQ(TemporaryNamePrefix("a.html"), ".~a.html.");
  EXPECT_TRUE(IsTemporaryName(TemporaryNamePrefix("a.html") + "Ab12Zx"));
  const std::string longName(255, 'n');
  EXPECT_LE(TemporaryNamePrefix(longName).size() + 6, kLongestName);
  // Two-byte characters are never cut in half.
  std::string wide;
  for (int k = 0; k < 127; ++k) wide += "\xC3\xA9";
  const std::string prefix = TemporaryNamePrefix(wide);
  EXPECT_LE(prefix.size() + 6, kLongestName);
  EXPECT_EQ((prefix.size() - 3) % 2, 0u);
  for (const char* name : {"a.html", ".~a.html", ".~a.html.12345", ".~a.html.12345!", "~a.html.123456"})
    EXPECT_FALSE(IsTemporaryName(name)) << name;
}

TEST(WriteFileReplacing, UncreatableFileRaisesCreateError) {
  TTempDir dir;
  WriteBytes(dir / "plain", "x");
  fs::create_directory(dir / "folder");
  struct Case {
    std::string name;
    std::string reason;
  };
  for (const Case& c : {Case{"plain/a.html", "Not a directory"}, Case{"missing/a.html", "No such file or directory"},
                        Case{"folder", "Is a directory"}}) {
    try {
      WriteFileReplacing(dir.U(c.name), "x");
      ADD_FAILURE() << c.name;
    } catch (const EFileCreateError& e) {
      ExpectMessage(e.what(),
                    "Cannot create file \"" + (dir.Path() / fs::path(c.name).make_preferred()).string() + "\". ",
                    c.reason);
    }
  }
  EXPECT_EQ(ReadBytes(dir / "plain"), "x");
}
