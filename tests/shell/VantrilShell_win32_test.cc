// The context-menu verb in the real registry: the values Explorer reads, and
// a second registration that leaves them alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "shell/VantrilShell.h"
#include "tests/RegistrySandbox.h"
#include "tests/TestDialogs.h"

namespace {

const std::u16string Exe = u"C:\\Quorvel Tools\\quorvel.exe";
const std::u16string Verb = u"Quorvel";
const wchar_t* const CommandKeys[] = {L"*\\shell\\Quorvel\\command", L"Directory\\shell\\Quorvel\\command"};

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

class VantrilShellWin32Test : public ::testing::Test {
 protected:
  TRegistrySandbox Sandbox;
  TTestDialogs::TGuard Dialogs = TTestDialogs::Install();
  HKEY Root = nullptr;

  void SetUp() override {
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(Sandbox.Location()), 0, KEY_ALL_ACCESS, &Root), ERROR_SUCCESS);
  }
  void TearDown() override {
    if (Root) ::RegCloseKey(Root);
  }

  // The key's last write, as the system keeps it; 0 when it is missing.
  ULONGLONG Written(const wchar_t* key) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(Root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return 0;
    FILETIME time{};
    ::RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &time);
    ::RegCloseKey(opened);
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  }
};

TEST_F(VantrilShellWin32Test, TheCommandLandsInTheKeysExplorerReads) {
  RegisterContextVerb(Exe, Verb);
  for (const wchar_t* key : CommandKeys) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(key)));
    wchar_t text[256] = {};
    DWORD size = sizeof text;
    DWORD type = 0;
    ASSERT_EQ(::RegGetValueW(Root, key, nullptr, RRF_RT_ANY | RRF_NOEXPAND, &type, text, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(text), L"\"C:\\Quorvel Tools\\quorvel.exe\" \"%1\"");
  }
  EXPECT_TRUE(IsContextVerbRegistered(Exe, Verb));
  // The registry's key names ignore letter case; the command does not.
  EXPECT_FALSE(IsContextVerbRegistered(u"c:\\quorvel tools\\quorvel.exe", Verb));
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(VantrilShellWin32Test, TheWriterTwiceWritesNothingTheSecondTime) {
  RegisterContextVerb(Exe, Verb);
  ULONGLONG before[2];
  for (int k = 0; k < 2; ++k) ASSERT_NE(before[k] = Written(CommandKeys[k]), 0u);
  ::Sleep(30);  // past the clock's step, so a write would show
  RegisterContextVerb(Exe, Verb);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Written(CommandKeys[k]), before[k]);
  // A changed command is written again.
  ::Sleep(30);
  RegisterContextVerb(u"D:\\elsewhere\\quorvel.exe", Verb);
  for (int k = 0; k < 2; ++k) EXPECT_GT(Written(CommandKeys[k]), before[k]);
}

}  // namespace
