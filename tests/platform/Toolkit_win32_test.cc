// The Windows boxes and name prompt on a real desktop, answered by key
// presses as a user answers them. Runs only with a display (Xvfb in CI).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "common/VantrilStrings.h"
#include "platform/Toolkit.h"
#include "tests/UserInput-win32.h"

namespace {

using namespace std::chrono_literals;

// Answers the dialog named caption from another thread once it shows:
// the keys typed, then the key that closes it. Closes it without keys when
// it is found but keys do not close it, so no test hangs.
std::future<bool> Answer(const wchar_t* caption, std::u16string typed, WORD closingKey) {
  return std::async(std::launch::async, [caption, typed, closingKey] {
    const HWND dialog = WaitForWindow(L"#32770", caption);
    if (!dialog) return false;
    ::SetForegroundWindow(dialog);
    std::this_thread::sleep_for(100ms);
    TypeText(typed);
    TapKey(closingKey);
    for (int i = 0; i < 100 && ::IsWindow(dialog); ++i) std::this_thread::sleep_for(50ms);
    if (!::IsWindow(dialog)) return true;
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    return false;
  });
}

class WindowsDialogs : public ::testing::Test {
 protected:
  std::unique_ptr<TDialogBackend> Dialogs = MakeWindowDialogs();
};

TEST_F(WindowsDialogs, BoxesCloseWithEnter) {
  auto answered = Answer(L"Success", u"", VK_RETURN);
  Dialogs->ShowMessage(u"Success", u"notes.txt converted to out.html");
  EXPECT_TRUE(answered.get());
  answered = Answer(L"Application Error", u"", VK_RETURN);
  Dialogs->ShowError(u"Application Error", u"Exception EFOpenError in module Quorvel.exe at 0.\nCannot open");
  EXPECT_TRUE(answered.get());
  answered = Answer(L"Launch Error", u"", VK_RETURN);
  Dialogs->ShowNotice(u"Launch Error", u"Could not launch C:\\Quorvel\\quorvel.htm");
  EXPECT_TRUE(answered.get());
}

TEST_F(WindowsDialogs, ThePromptReplacesTheSelectedProposalWithWhatIsTyped) {
  struct Case {
    const char* name;
    std::u16string typed;
    WORD closingKey;
    bool ok;
    std::u16string value;
  };
  const Case cases[] = {
      {"typed name", u"caf\u00e9.htm", VK_RETURN, true, u"caf\u00e9.htm"},
      {"proposal kept", u"", VK_RETURN, true, u"notes.html"},
      {"Escape cancels", u"other.html", VK_ESCAPE, false, u"notes.html"},
      {"at most 255 characters", std::u16string(300, u'x'), VK_RETURN, true, std::u16string(255, u'x')},
  };
  for (const auto& c : cases) {
    std::u16string value = u"notes.html";
    auto answered = Answer(L"Save HTML", c.typed, c.closingKey);
    EXPECT_EQ(Dialogs->InputQuery(u"Save HTML", u"Enter name to save as", value), c.ok) << c.name;
    EXPECT_TRUE(answered.get()) << c.name;
    EXPECT_EQ(ToUtf8(value), ToUtf8(c.value)) << c.name;
  }
}

}  // namespace
