// The registrar, and the converter that starts it, on Windows. A program
// started from a test does not share the test's redirection of the classes
// root, so these run over the real one (the Wine prefix's under Wine): each
// test puts back the context-menu keys as it found them, and ctest runs one
// of them at a time.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/VantrilStrings.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"
#include "tests/ProgramRun.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The command keys the registrar writes, below the classes root.
const std::u16string CommandKeys[] = {u"*\\shell\\Quorvel\\command", u"Directory\\shell\\Quorvel\\command"};
// Their command for a copy of the converter elsewhere.
const std::u16string kOtherCopy = u"\"C:\\Elsewhere\\Quorvel.exe\" \"%1\"";

// A key's default value as text; nothing when the key or the value is missing.
std::optional<std::u16string> DefaultValue(const std::u16string& key) {
  DWORD size = 0;
  if (::RegGetValueW(HKEY_CLASSES_ROOT, Wide(key), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::u16string text(size / sizeof(char16_t), u'\0');
  if (::RegGetValueW(HKEY_CLASSES_ROOT, Wide(key), nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  text.resize(size / sizeof(char16_t));
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

void SetDefaultValue(const std::u16string& key, const std::u16string& text) {
  ASSERT_EQ(::RegSetKeyValueW(HKEY_CLASSES_ROOT, Wide(key), nullptr, REG_SZ, text.c_str(),
                              static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
}

// When the key was last written; zero when it is missing.
ULONGLONG LastWrite(const std::u16string& key) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, Wide(key), 0, KEY_READ, &handle) != ERROR_SUCCESS) return 0;
  FILETIME time = {};
  const LSTATUS status = ::RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, &time);
  ::RegCloseKey(handle);
  return status == ERROR_SUCCESS ? (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime : 0;
}

bool KeyExists(const std::u16string& key) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, Wide(key), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  ::RegCloseKey(handle);
  return true;
}

// A command key as a test found it, put back at the test's end: the levels
// the test made are deleted, a value that was there is written again.
class TSavedKey {
 public:
  explicit TSavedKey(std::u16string key) : Key(std::move(key)) {
    for (size_t at = 0; at != std::u16string::npos && Missing.empty();) {
      at = Key.find(u'\\', at + 1);
      const std::u16string level = Key.substr(0, at);
      if (!KeyExists(level)) Missing = level;
    }
    if (Missing.empty()) Value = DefaultValue(Key);
  }
  TSavedKey(const TSavedKey&) = delete;
  TSavedKey& operator=(const TSavedKey&) = delete;
  ~TSavedKey() {
    if (!Missing.empty())
      ::RegDeleteTreeW(HKEY_CLASSES_ROOT, Wide(Missing));
    else if (Value)
      ::RegSetKeyValueW(HKEY_CLASSES_ROOT, Wide(Key), nullptr, REG_SZ, Value->c_str(),
                        static_cast<DWORD>((Value->size() + 1) * sizeof(char16_t)));
    else
      ::RegDeleteKeyValueW(HKEY_CLASSES_ROOT, Wide(Key), nullptr);
  }

 private:
  std::u16string Key, Missing;
  std::optional<std::u16string> Value;
};

class VerbsmithWin32Test : public ::testing::Test {
 protected:
  TSavedKey SavedFiles{CommandKeys[0]}, SavedFolders{CommandKeys[1]};
  TTempDir Dir;
  fs::path Folder = Dir / "Tools & Co 2";  // blanks and an ampersand in the path
  fs::path Registrar = InstallProgram(BuiltProgram(RegistrarFileName), Folder, ToUtf8(RegistrarFileName));
  // The converter the registrar names: the one in its own folder.
  std::u16string Converter = (Folder / std::u16string(ConverterFileName)).u16string();

  TProgramResult Run(const fs::path& program, const std::vector<std::string>& args = {}) {
    return RunProgramFile(program, args, Dir.Path(), Dir.Path());
  }
  static void Forget() {
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"*\\shell\\Quorvel");
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Directory\\shell\\Quorvel");
  }
};

TEST_F(VerbsmithWin32Test, RegistersTheConverterBesideItOnce) {
  struct TCase {
    const char* Title;
    std::u16string Before;  // empty: no entry at all
  };
  const TCase cases[] = {
      {"no entry", u""},
      {"another copy's entry", kOtherCopy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    Forget();
    if (!c.Before.empty())
      for (const auto& key : CommandKeys) SetDefaultValue(key, c.Before);

    const TProgramResult r = Run(Registrar);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "");
    for (const auto& key : CommandKeys) {
      const auto value = DefaultValue(key);
      ASSERT_TRUE(value) << ToUtf8(key);
      EXPECT_NE(value->find(Converter), std::u16string::npos) << ToUtf8(*value);
    }
    EXPECT_TRUE(IsContextVerbRegistered(Converter, std::u16string(ContextVerb)));
    EXPECT_FALSE(IsContextVerbRegistered(BuiltProgram(ConverterFileName).u16string(), std::u16string(ContextVerb)));
  }

  // A second run finds both entries right and writes neither. (Wine leaves
  // the time alone when a write brings the same data, so there this only
  // catches a write of something else.)
  const ULONGLONG before[] = {LastWrite(CommandKeys[0]), LastWrite(CommandKeys[1])};
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a write now would show in the time
  const TProgramResult again = Run(Registrar);
  EXPECT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_EQ(LastWrite(CommandKeys[0]), before[0]);
  EXPECT_EQ(LastWrite(CommandKeys[1]), before[1]);
}

TEST_F(VerbsmithWin32Test, RegressionOptionsItDoesNotKnowAndItsHelpWriteNothing) {
  struct TCase {
    std::vector<std::string> Args;
    int ExitCode;
    std::string Out, Err;  // the start of each
  };
  const TCase cases[] = {
      {{"--help"}, 0, "Usage: Verbsmith [--remove]\n", ""},
      {{"--version"}, 0, "2.001\n", ""},
      {{"--remove", "C:\\Windows"}, 2, "", "Verbsmith: unexpected argument \"C:\\Windows\""},
      {{"/remove"}, 2, "", "Verbsmith: unexpected argument \"/remove\""},
      {{"--frobnicate"}, 2, "", "Verbsmith: unknown option \"--frobnicate\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    Forget();
    const TProgramResult r = Run(Registrar, c.Args);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Err;
    EXPECT_TRUE(r.Out.starts_with(c.Out)) << r.Out;
    EXPECT_TRUE(r.Err.starts_with(c.Err)) << r.Err;
    EXPECT_TRUE(c.Out.empty() == r.Out.empty()) << r.Out;
    EXPECT_TRUE(c.Err.empty() == r.Err.empty()) << r.Err;
    for (const auto& key : CommandKeys) EXPECT_FALSE(KeyExists(key)) << ToUtf8(key);
  }
}

TEST_F(VerbsmithWin32Test, RegressionRemoveTakesAwayTheVerbKeysOfThisConverterOnly) {
  Forget();
  ASSERT_EQ(Run(Registrar).ExitCode, 0);
  // The folders' entry now runs another copy: it stays.
  SetDefaultValue(CommandKeys[1], kOtherCopy);
  const TProgramResult r = Run(Registrar, {"--remove"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_FALSE(KeyExists(u"*\\shell\\Quorvel"));
  EXPECT_TRUE(KeyExists(u"*\\shell"));
  EXPECT_EQ(DefaultValue(CommandKeys[1]).value_or(u"(none)"), kOtherCopy);

  // Nothing of this converter's left: nothing changes, nothing is made.
  EXPECT_EQ(Run(Registrar, {"--remove"}).ExitCode, 0);
  EXPECT_FALSE(KeyExists(u"*\\shell\\Quorvel"));
  EXPECT_EQ(DefaultValue(CommandKeys[1]).value_or(u"(none)"), kOtherCopy);
}

// What the converter started alone without a display says on standard error.
const std::string kNoWindow =
    "Quorvel: the preferences window needs a graphical display; to convert from the command line instead, run "
    "\"Quorvel.exe FILE\" or \"Quorvel.exe FILE OUTPUT\" (a file, a wildcard pattern or a folder).\n";

TEST_F(VerbsmithWin32Test, TheConverterStartedAloneStartsTheRegistrarOnlyWhenItsEntriesAreNotRight) {
  // No registrar lies beside this converter: starting one shows as a launch error.
  const fs::path lone = Dir / "lone";
  const fs::path converter = InstallProgram(BuiltProgram(ConverterFileName), lone, ToUtf8(ConverterFileName));
  const std::string launchError =
      "Quorvel: Could not launch " + ToUtf8((lone / std::u16string(RegistrarFileName)).u16string()) + "\n";
  struct TCase {
    const char* Title;
    bool Registered;
    std::string Err;
  };
  const TCase cases[] = {
      {"entries name this copy", true, kNoWindow},
      {"entries name another copy", false, launchError + kNoWindow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    Forget();
    if (c.Registered) {
      const fs::path registrar = InstallProgram(BuiltProgram(RegistrarFileName), lone, ToUtf8(RegistrarFileName));
      ASSERT_EQ(Run(registrar).ExitCode, 0);
      fs::remove(registrar);
    } else {
      for (const auto& key : CommandKeys) SetDefaultValue(key, kOtherCopy);
    }
    const TProgramResult r = Run(converter);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, c.Err);
  }
}

TEST_F(VerbsmithWin32Test, TheConverterStartedAloneRunsTheRegistrarAndSaysItHasNoDisplay) {
  const fs::path converter = InstallProgram(BuiltProgram(ConverterFileName), Folder, ToUtf8(ConverterFileName));
  Forget();
  for (const auto& key : CommandKeys) SetDefaultValue(key, kOtherCopy);

  const TProgramResult r = Run(converter);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, kNoWindow);
  // The registrar runs on its own; its entries come when it is done.
  bool registered = false;
  for (int tries = 0; tries < 200 && !registered; ++tries) {
    registered = IsContextVerbRegistered(Converter, std::u16string(ContextVerb));
    if (!registered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(registered) << ToUtf8(DefaultValue(CommandKeys[0]).value_or(u"(none)"));
}

}  // namespace
