// The Windows preferences window on a real desktop, driven by key presses
// as a user drives it, and through its view in the window cases. Runs only
// with a display (Xvfb in CI).
#include "app/win32/fPrefs-win32.h"

#include <dlgs.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/ColorSelector-win32.h"
#include "engine/Config.h"
#include "tests/UserInput-win32.h"
#include "tests/app/PrefsWindowCases.h"
#include "tests/app/SettingsFolder.h"

namespace {

using namespace std::chrono_literals;
using C = TPrefsControl;

// The window as the driver thread sees it while the window's own thread runs its events.
struct TSession {
  HWND Window;
  DWORD Thread;

  HWND Item(int id) const { return ::GetDlgItem(Window, id); }
  HWND Item(C c) const { return Item(PrefsControlId(c)); }
  bool Checked(int id) const { return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  bool Checked(C c) const { return Checked(PrefsControlId(c)); }
  std::string Text(HWND item) const {
    wchar_t text[512] = {};
    ::GetWindowTextW(item, text, 512);
    return U8(reinterpret_cast<const char16_t*>(text));
  }
  std::string Text(C c) const { return Text(Item(c)); }
  int32_t Color(C c) const { return int32_t(::SendMessageW(Item(c), CSM_GETCOLOR, 0, 0)); }
  HWND Popup(C c) const { return reinterpret_cast<HWND>(::SendMessageW(Item(c), CSM_GETPOPUP, 0, 0)); }
  // The control that has the keyboard focus; a combo box for its edit.
  int FocusId() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(Thread, &info);
    HWND focus = info.hwndFocus;
    if (focus && ::GetParent(focus) != Window && ::GetParent(focus)) focus = ::GetParent(focus);
    return focus ? ::GetDlgCtrlID(focus) : 0;
  }
  // Presses a key and lets the window take it in.
  void Key(WORD key, WORD modifier = 0) const {
    TapKey(key, modifier);
    Settle();
  }
  void Type(std::u16string_view text) const {
    TypeText(text);
    Settle();
  }
  static void Settle() { std::this_thread::sleep_for(150ms); }
};

// Shows the window as the program does and runs its events until it
// closes, while driver presses keys on another thread. False when the keys
// left the window open (it is closed then, so no test hangs).
bool RunWindow(const std::function<void(const TSession&)>& driver) {
  TfrmPrefs form;
  if (!form.Show()) {
    ADD_FAILURE() << "the window could not be made";
    return false;
  }
  const TSession session{form.Handle(), ::GetCurrentThreadId()};
  auto closed = std::async(std::launch::async, [&] {
    for (int i = 0; i < 40 && ::GetForegroundWindow() != session.Window; ++i) {
      ::SetForegroundWindow(session.Window);
      std::this_thread::sleep_for(50ms);
    }
    TSession::Settle();
    driver(session);
    for (int i = 0; i < 60 && ::IsWindow(session.Window); ++i) std::this_thread::sleep_for(50ms);
    if (!::IsWindow(session.Window)) return true;
    ::PostMessageW(session.Window, WM_CLOSE, 0, 0);
    return false;
  });
  form.Run();
  return closed.get();
}

// The window made and shown on the test's thread, for the window cases:
// the view's calls need no running event loop.
class TWin32Window final : public TWindowUnderTest {
 public:
  TWin32Window(std::string ini, std::string meta) : TWindowUnderTest(std::move(ini), std::move(meta)) {
    // Hidden: the cases go through the view, and a shown window takes
    // Wine seconds to close without a window manager.
    if (!Form.Create()) ADD_FAILURE() << "the window could not be made";
  }

  TPrefsView& View() override { return Form.View(); }
  TPrefsLogic& Logic() override { return Form.Logic(); }
  bool Enabled(C c) const override { return ::IsWindowEnabled(::GetDlgItem(Form.Handle(), PrefsControlId(c))); }
  bool Closed() const override { return !::IsWindow(Form.Handle()); }

 private:
  TfrmPrefs Form;
};

std::unique_ptr<TWindowUnderTest> MakeWin32Window(std::string ini, std::string meta) {
  return std::make_unique<TWin32Window>(std::move(ini), std::move(meta));
}
INSTANTIATE_TEST_SUITE_P(Windows, PrefsWindowCases, testing::Values(&MakeWin32Window));

TEST(PrefsWindow, FirstRunShowsTheDefaultsAndEscapeWritesNothing) {
  TSettingsFolder p;
  EXPECT_TRUE(RunWindow([](const TSession& s) {
    EXPECT_EQ(s.Text(s.Window), "Quorvel Preferences");
    RECT client;
    ::GetClientRect(s.Window, &client);
    EXPECT_EQ(client.right, 433);
    EXPECT_EQ(client.bottom, 420);
    const std::pair<C, bool> checks[] = {
        {C::chkConfirmFN, false}, {C::chkHTMLLink, true}, {C::chkFirstLineTitle, true},    {C::chkPre, false},
        {C::chkDefaults, false},  {C::chkUpper, true},    {C::chkLinksInNewWindow, false}, {C::chkColors, false},
        {C::chkDefaultFont, true}};
    for (auto [c, on] : checks) EXPECT_EQ(s.Checked(c), on) << PrefsControlName(c);
    EXPECT_TRUE(s.Checked(kFormatItemId));
    EXPECT_EQ(s.Text(C::cbotitleSize), "H4");
    EXPECT_EQ(::SendMessageW(s.Item(C::cbotitleSize), CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(s.Text(C::edtFont), "Tahoma");
    EXPECT_EQ(s.Text(C::lblVersion), "2.001");
    // Default font on: the font controls are off; colors off: so are the selectors.
    for (C c : {C::edtFont, C::spdbtnFont, C::Label1, C::ccboBack, C::Label6, C::ccboVisited})
      EXPECT_FALSE(::IsWindowEnabled(s.Item(c))) << PrefsControlName(c);
    EXPECT_EQ(s.Color(C::ccboBack), 0xFFFFFF);
    EXPECT_EQ(s.Color(C::ccboLinks), 0xFF0000);
    EXPECT_EQ(s.Color(C::ccboVisited), 0x800080);
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::chkConfirmFN));
    s.Key(VK_SPACE);  // a change, dropped by Escape
    s.Key(VK_ESCAPE);
  }));
  EXPECT_FALSE(std::filesystem::exists(p.Ini()));
  EXPECT_FALSE(std::filesystem::exists(p.Meta()));
}

TEST(PrefsWindow, EnterWritesTheSettingsAsEveryWindowWritesThem) {
  TSettingsFolder p;
  EXPECT_TRUE(RunWindow([](const TSession& s) { s.Key(VK_RETURN); }));
  EXPECT_EQ(ReadBytes(p.Ini()), FirstRunSavedSettings(U8(p.Dir.Dir())));
  EXPECT_EQ(ReadBytes(p.Meta()), "");
}

TEST(PrefsWindow, AChangedCheckBoxAndATypedTemplateComeBackOnTheNextStart) {
  TSettingsFolder p;
  EXPECT_TRUE(RunWindow([](const TSession& s) {
    s.Key(VK_SPACE);  // Confirm Filename on
    for (int i = 0; i < 9; ++i) s.Key(VK_TAB);
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::edtTemplateFileName));
    s.Type(u"C:\\templates\\caf\u00e9.htm");
    s.Key(VK_RETURN);
  }));
  EXPECT_EQ(p.IniValue("ConfirmFilename"), "1");
  EXPECT_EQ(p.IniValue("TemplateFileName"), "C:\\templates\\caf\xc3\xa9.htm");

  p.Quorvel.reset();  // the converter owns AppConfig: the old one goes first
  p.Quorvel = std::make_unique<TQuorvel>(p.Dir.Dir());
  EXPECT_TRUE(RunWindow([](const TSession& s) {
    EXPECT_TRUE(s.Checked(C::chkConfirmFN));
    EXPECT_EQ(s.Text(C::edtTemplateFileName), "C:\\templates\\caf\xc3\xa9.htm");
    s.Key(VK_ESCAPE);
  }));
}

TEST(PrefsWindow, TabFollowsTheLayout) {
  TSettingsFolder p("Colors=1\nDefaultFont=0\n");  // every control enabled
  std::vector<int> order;
  for (C c : {C::chkConfirmFN, C::chkHTMLLink, C::chkFirstLineTitle, C::chkPre, C::chkDefaults, C::chkUpper,
              C::chkLinksInNewWindow})
    order.push_back(PrefsControlId(c));
  order.push_back(kFormatItemId);  // the group's selected button
  for (C c : {C::edtConversionMacro, C::edtTemplateFileName, C::chkColors, C::ccboBack, C::ccboText, C::ccboLinks,
              C::ccboActive, C::ccboVisited, C::cbotitleSize, C::chkDefaultFont, C::edtFont, C::spdbtnFont, C::memMeta,
              C::bbtnOK, C::bbtnCancel, C::bbtnHelp})
    order.push_back(PrefsControlId(c));
  EXPECT_TRUE(RunWindow([&](const TSession& s) {
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(s.FocusId(), order[i]) << "Tab " << i;
      s.Key(VK_TAB);
    }
    EXPECT_EQ(s.FocusId(), order.front()) << "round";
    for (size_t i = order.size(); i-- > 0;) {
      s.Key(VK_TAB, VK_SHIFT);
      EXPECT_EQ(s.FocusId(), order[i]) << "Shift+Tab " << i;
    }
    s.Key(VK_ESCAPE);
  }));
}

TEST(PrefsWindow, ReturnInTheMemoIsANewLineAndEscapeThereCancels) {
  TSettingsFolder p;
  EXPECT_TRUE(RunWindow([](const TSession& s) {
    for (int i = 0; i < 4; ++i) s.Key(VK_TAB, VK_SHIFT);  // Help, Cancel, OK, the memo
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::memMeta));
    s.Type(u"<meta a>");
    s.Key(VK_RETURN);
    s.Type(u"<meta b>");
    EXPECT_EQ(s.Text(C::memMeta), "<meta a>\r\n<meta b>");
    EXPECT_TRUE(::IsWindow(s.Window));
    s.Key(VK_ESCAPE);
  }));
  EXPECT_FALSE(std::filesystem::exists(p.Ini()));
}

TEST(PrefsWindow, MetaTagsTypedInTheMemoAreSavedAsTyped) {
  TSettingsFolder p;
  const std::u16string wide(200, u'w');  // wraps in the memo, stays one line
  EXPECT_TRUE(RunWindow([&](const TSession& s) {
    for (int i = 0; i < 4; ++i) s.Key(VK_TAB, VK_SHIFT);
    s.Type(u"<meta a>");
    s.Key(VK_RETURN);
    s.Type(wide);
    s.Key(VK_TAB);  // OK
    s.Key(VK_RETURN);
  }));
  EXPECT_EQ(U8(AppConfig->MetaTags), "<meta a>\r\n" + U8(wide));
  EXPECT_EQ(ReadBytes(p.Meta()), "<meta a>\r\n" + U8(wide) + "\r\n");
}

TEST(PrefsWindow, AColorIsPickedFromThePaletteByKeys) {
  TSettingsFolder p;
  EXPECT_TRUE(RunWindow([](const TSession& s) {
    for (int i = 0; i < 10; ++i) s.Key(VK_TAB);
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::chkColors));
    s.Key(VK_SPACE);  // Enable Colors
    EXPECT_TRUE(::IsWindowEnabled(s.Item(C::ccboBack)));
    s.Key(VK_TAB);
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::ccboBack));

    // Alt+Down opens the popup and Escape closes it, changing nothing.
    s.Key(VK_DOWN, VK_MENU);
    EXPECT_NE(s.Popup(C::ccboBack), nullptr);
    s.Key(VK_ESCAPE);
    EXPECT_EQ(s.Popup(C::ccboBack), nullptr);
    EXPECT_TRUE(::IsWindow(s.Window));
    EXPECT_EQ(s.Color(C::ccboBack), 0xFFFFFF);

    // F4 opens it on the selected color (white, the last cell); Up is the
    // cell above (silver) and Return picks it.
    s.Key(VK_F4);
    const HWND popup = s.Popup(C::ccboBack);
    ASSERT_NE(popup, nullptr);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(s.Thread, &info);
    EXPECT_EQ(::GetDlgCtrlID(info.hwndFocus), kFirstCellId + 39);
    s.Key(VK_UP);
    s.Key(VK_RETURN);
    EXPECT_EQ(s.Popup(C::ccboBack), nullptr);
    EXPECT_EQ(s.Color(C::ccboBack), 0xC0C0C0);
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::ccboBack));
    s.Key(VK_RETURN);  // OK
  }));
  EXPECT_EQ(p.IniValue("Colors"), "1");
  EXPECT_EQ(p.IniValue("Background"), "#CCCCCC");
}

TEST(PrefsWindow, RestoreDefaultsBySpaceChangesTheControlsOnly) {
  TSettingsFolder p("Colors=1\nConfirmFilename=0\nFormat=1\n");
  const std::string ini = ReadBytes(p.Ini());
  EXPECT_TRUE(RunWindow([](const TSession& s) {
    for (int i = 0; i < 4; ++i) s.Key(VK_TAB);
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::chkDefaults));
    s.Key(VK_SPACE);
    EXPECT_TRUE(s.Checked(C::chkDefaults));
    EXPECT_TRUE(s.Checked(C::chkConfirmFN));
    EXPECT_FALSE(s.Checked(C::chkColors));
    EXPECT_FALSE(::IsWindowEnabled(s.Item(C::ccboBack)));
    EXPECT_TRUE(s.Checked(kFormatItemId));
    s.Key(VK_ESCAPE);
  }));
  EXPECT_EQ(ReadBytes(p.Ini()), ini);
}

// Waits for a dialog the window opened and lets the keys reach it.
HWND DialogUp(const wchar_t* caption) {
  const HWND dialog = WaitForWindow(L"#32770", caption);
  if (dialog) {
    ::SetForegroundWindow(dialog);
    TSession::Settle();
  }
  return dialog;
}

// True once the dialog has gone; closed when the keys left it up.
bool DialogClosed(HWND dialog) {
  for (int i = 0; i < 40 && ::IsWindow(dialog); ++i) std::this_thread::sleep_for(50ms);
  if (!::IsWindow(dialog)) return true;
  ::PostMessageW(dialog, WM_CLOSE, 0, 0);
  return false;
}

TEST(PrefsWindow, TheFontDialogsApplyThenCancelKeepsTheChoice) {
  TSettingsFolder p("DefaultFont=0\n");
  std::string face;  // the one the dialog shows: the system's fonts decide
  EXPECT_TRUE(RunWindow([&](const TSession& s) {
    for (int i = 0; i < 5; ++i) s.Key(VK_TAB, VK_SHIFT);  // Help, Cancel, OK, the memo, the font button
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::spdbtnFont));
    s.Key(VK_SPACE);
    const HWND font = DialogUp(L"Font");
    ASSERT_NE(font, nullptr);
    s.Key('S', VK_MENU);  // the size
    s.Type(u"14");
    s.Key('A', VK_MENU);  // Apply
    face = s.Text(::GetDlgItem(font, cmb1));
    s.Key(VK_ESCAPE);
    EXPECT_TRUE(DialogClosed(font));
    EXPECT_FALSE(face.empty());
    EXPECT_EQ(s.Text(C::edtFont), face);
    s.Key(VK_TAB, VK_SHIFT);  // the font edit, where Return is OK
    s.Key(VK_RETURN);
  }));
  EXPECT_EQ(p.IniValue("Font"), face);
  EXPECT_EQ(p.IniValue("FontSize"), "14");
}

TEST(PrefsWindow, ThePickerPutsTheChosenFilesFullPathIntoTheField) {
  TSettingsFolder p;
  const std::string chosen = U8(p.Dir.Dir()) + "page.htm";
  WriteBytes(p.Dir / "page.htm", "<html>%%BODY%%</html>");
  EXPECT_TRUE(RunWindow([&](const TSession& s) {
    ClickOn(s.Item(kPickerId));
    const HWND open = DialogUp(L"Open");
    ASSERT_NE(open, nullptr);
    s.Type(U16(chosen));
    s.Key(VK_RETURN);
    EXPECT_TRUE(DialogClosed(open));
    EXPECT_EQ(s.Text(C::edtTemplateFileName), chosen);
    s.Key(VK_RETURN);
  }));
  EXPECT_EQ(p.IniValue("TemplateFileName"), chosen);
}

TEST(PrefsWindow, MoreColorsAsksTheSystemsColorDialog) {
  TSettingsFolder p("Colors=1\n");
  EXPECT_TRUE(RunWindow([](const TSession& s) {
    for (int i = 0; i < 11; ++i) s.Key(VK_TAB);
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::ccboBack));
    s.Key(VK_F4);  // on white, the last row
    s.Key(VK_DOWN);
    s.Key(VK_RETURN);  // "More Colors..."
    EXPECT_EQ(s.Popup(C::ccboBack), nullptr);
    const HWND color = DialogUp(L"Color");
    ASSERT_NE(color, nullptr);
    s.Key('R', VK_MENU);  // white with less red
    s.Type(u"18");
    s.Key(VK_RETURN);
    EXPECT_TRUE(DialogClosed(color));
    EXPECT_EQ(s.Color(C::ccboBack), 0xFFFF12);
    s.Key(VK_ESCAPE);
  }));
}

TEST(PrefsWindow, HelpOpensThePageAndTheWindowStays) {
  TSettingsFolder p;
  EXPECT_TRUE(RunWindow([&](const TSession& s) {
    s.Key(VK_TAB, VK_SHIFT);
    EXPECT_EQ(s.FocusId(), PrefsControlId(C::bbtnHelp));
    s.Key(VK_SPACE);
    EXPECT_TRUE(::IsWindow(s.Window));
    s.Key(VK_ESCAPE);
  }));
  ASSERT_EQ(p.Shell->Requests.size(), 1u);
  EXPECT_EQ(p.Shell->Requests[0], U8(TConfig::HelpFileName()));
}

// Writes the window to the bitmap file named by QUORVEL_SCREENSHOT
// (scripts/screenshot-windows.sh makes the README's picture with it).
TEST(PrefsWindow, Screenshot) {
  const char* target = std::getenv("QUORVEL_SCREENSHOT");
  if (!target || !*target) GTEST_SKIP() << "set QUORVEL_SCREENSHOT to a .bmp path to render the window";
  TSettingsFolder p;
  EXPECT_TRUE(RunWindow([target](const TSession& s) {
    // The client area: without a window manager nothing draws the frame.
    RECT r;
    ::GetClientRect(s.Window, &r);
    POINT origin = {0, 0};
    ::ClientToScreen(s.Window, &origin);
    const int width = r.right, height = r.bottom;
    const HDC screen = ::GetDC(nullptr);
    const HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::BitBlt(dc, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    const DWORD stride = DWORD((width * 3 + 3) & ~3), size = stride * DWORD(height);
    BITMAPFILEHEADER file = {0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                             DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
    if (FILE* out = std::fopen(target, "wb")) {
      std::fwrite(&file, sizeof file, 1, out);
      std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
      std::fwrite(bits, 1, size, out);
      std::fclose(out);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    s.Key(VK_ESCAPE);
  }));
}

}  // namespace
