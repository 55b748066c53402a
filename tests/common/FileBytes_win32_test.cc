// Replacing a page on Windows while another program holds it open for
// reading: the old page stays whole, or the new one takes its name, and
// nothing is left beside it either way.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/Errors.h"
#include "common/FileBytes.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct TOpenHandle {
  HANDLE H;
  ~TOpenHandle() {
    if (H != INVALID_HANDLE_VALUE) ::CloseHandle(H);
  }
};

std::string ReadFrom(HANDLE h) {
  char buffer[64];
  DWORD n = 0;
  ::SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  return ::ReadFile(h, buffer, sizeof buffer, &n, nullptr) ? std::string(buffer, n) : "(read failed)";
}

// Every name in the folder, hidden ones too.
size_t EntriesIn(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(WriteFileReplacingWin32, APageOpenForReadingIsReplacedWholeOrNotAtAll) {
  struct TCase {
    const char* Title;
    DWORD Share;
    bool MayReplace;  // a reader that shares deletion may let the name go
  };
  const TCase cases[] = {
      {"a reader sharing deletion", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
      {"a reader sharing reading only", FILE_SHARE_READ, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    TTempDir dir;
    WriteBytes(dir / "page.htm", "old page");
    TOpenHandle reader{
        ::CreateFileW((dir.Path() / "page.htm").c_str(), GENERIC_READ, c.Share, nullptr, OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(reader.H, INVALID_HANDLE_VALUE);
    bool replaced = true;
    try {
      WriteFileReplacing(dir.U("page.htm"), "new page");
    } catch (const EFileCreateError& e) {
      replaced = false;
      const std::string sentence = "Cannot create file \"" + (dir / "page.htm").string() + "\". ";
      EXPECT_TRUE(std::string(e.what()).starts_with(sentence) && std::string(e.what()).size() > sentence.size())
          << e.what();
    }
    if (!c.MayReplace) {
      EXPECT_FALSE(replaced);
    }
    // The reader goes on reading what it opened, whatever became of the name.
    EXPECT_EQ(ReadFrom(reader.H), "old page");
    EXPECT_EQ(ReadBytes(dir / "page.htm"), replaced ? "new page" : "old page");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
  }
}

// Once the reader lets go, the next run replaces the page.
TEST(WriteFileReplacingWin32, APageIsReplacedOnceItsReaderClosedIt) {
  TTempDir dir;
  WriteBytes(dir / "page.htm", "old page");
  {
    TOpenHandle reader{::CreateFileW((dir.Path() / "page.htm").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(reader.H, INVALID_HANDLE_VALUE);
    EXPECT_THROW(WriteFileReplacing(dir.U("page.htm"), "new page"), EFileCreateError);
  }
  WriteFileReplacing(dir.U("page.htm"), "new page");
  EXPECT_EQ(ReadBytes(dir / "page.htm"), "new page");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WriteFileReplacingWin32, AReplacedPageKeepsItsMarksAndANewOneGetsNone) {
  TTempDir dir;
  WriteBytes(dir / "hidden.htm", "old page");
  const std::wstring hidden = (dir.Path() / "hidden.htm").wstring();
  ASSERT_TRUE(::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  WriteFileReplacing(dir.U("hidden.htm"), "new page");
  EXPECT_EQ(ReadBytes(dir / "hidden.htm"), "new page");
  EXPECT_EQ(::GetFileAttributesW(hidden.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

  WriteFileReplacing(dir.U("new.htm"), "new page");
  EXPECT_EQ(::GetFileAttributesW((dir.Path() / "new.htm").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// A run killed while writing leaves its hidden file; the next run that writes
// into the folder removes it, but never one a writer still has open.
TEST(WriteFileReplacingWin32, RegressionKilledWritesLeftoversGoWithTheNextRun) {
  TTempDir dir;
  const std::string left = ".~big.html.Ab12Cd", writing = ".~other.html.Ef34Gh";
  WriteBytes(dir / left, "partial");
  WriteBytes(dir / writing, "partial");
  TOpenHandle writer{
      ::CreateFileW((dir.Path() / writing).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
  ASSERT_NE(writer.H, INVALID_HANDLE_VALUE);
  WriteFileReplacing(dir.U("page.htm"), "new page");
  EXPECT_FALSE(fs::exists(dir / left));
  EXPECT_TRUE(fs::exists(dir / writing));
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

}  // namespace
