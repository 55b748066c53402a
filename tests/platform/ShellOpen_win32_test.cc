// The Windows desktop's default action under the real shell: failures come
// back as the shell's result codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/ShellOpen.h"

namespace {

// GetTempPathW returns the length without the terminating NUL, so n cuts the buffer to the path;
// it returns 0 on failure, which gives an empty string.
std::u16string TempFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), n);
}

TEST(ShellOpenWin32, FailuresComeBackAsTheShellsCodes) {
  const std::u16string temp = TempFolder();
  struct TCase {
    const char* Title;
    std::u16string Path;
    int Code;
  };
  const TCase cases[] = {
      {"missing file", temp + u"quorvel-missing-7f3a.txt", ShellFileNotFound},
      {"missing folder", temp + u"quorvel-missing-7f3a\\notes.txt", ShellFileNotFound},
  };
  // The desktop backend replaces the current one, which is put back once the cases are done.
  auto previous = SetShellBackend(MakeDesktopShell());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(ShellOpenDefault(c.Path), c.Code);
  }
  SetShellBackend(std::move(previous));
}

}  // namespace
