// The registry's Windows form over the real registry: the classes root is
// redirected, for each test's life, to a key of the test's own below
// HKEY_CURRENT_USER, which is deleted afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/Errors.h"
#include "platform/Registry.h"
#include "tests/RegistrySandbox.h"
#include "tests/platform/RegistryCases.h"

namespace {

using namespace std::string_literals;

// On Windows wchar_t is 16 bits wide like char16_t, so the UTF-16 buffer is passed to the wide API
// as it is, with no conversion; the pointer is only valid while the string lives.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

class RegistryWin32Test : public ::testing::Test {
 protected:
  // Declared before Root and Reg, so it is built first and destroyed last; Reg's key is closed
  // before the sandbox key goes away.
  TRegistrySandbox Sandbox;
  // Handle to the sandbox key, opened in SetUp; the tests and Stored use it to see what the system
  // holds, apart from TRegistry.
  HKEY Root = nullptr;
  TRegistry Reg;

  void SetUp() override {
    // A failed open ends the test here with Root still null, so TearDown skips RegCloseKey.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(Sandbox.Location()), 0, KEY_ALL_ACCESS, &Root), ERROR_SUCCESS);
  }

  void TearDown() override {
    // Reg is closed first so that no key of the test is still open when the sandbox is removed.
    Reg.CloseKey();
    if (Root) ::RegCloseKey(Root);
  }

  // The value as the system holds it, below the sandbox.
  bool Stored(const std::u16string& key, const std::u16string& name, DWORD& type, std::string& data) {
    // First call with a null buffer only reports the size in bytes; RRF_RT_ANY accepts every type
    // and RRF_NOEXPAND keeps REG_EXPAND_SZ text unexpanded.
    DWORD size = 0;
    if (::RegGetValueW(Root, Wide(key), Wide(name), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) != ERROR_SUCCESS)
      return false;
    data.assign(size, '\0');
    return ::RegGetValueW(Root, Wide(key), Wide(name), RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &size) ==
           ERROR_SUCCESS;
  }
};

TEST_F(RegistryWin32Test, OpeningCreatesEveryLevelOnlyWhenAsked) {
  // The leading backslash starts from the root; without create the open fails and no key becomes
  // current.
  EXPECT_FALSE(Reg.OpenKey(u"\\*\\shell\\Quorvel", false));
  EXPECT_EQ(Reg.CurrentPath(), u"");
  ASSERT_TRUE(Reg.OpenKey(u"\\*\\shell\\Quorvel", true));
  EXPECT_EQ(Reg.CurrentPath(), u"*\\shell\\Quorvel");
  HKEY level = nullptr;
  // The middle level "*\shell" must have been made as well, not only the last one.
  ASSERT_EQ(::RegOpenKeyExW(Root, L"*\\shell", 0, KEY_READ, &level), ERROR_SUCCESS);
  ::RegCloseKey(level);

  // Relative to the current key; a failed open keeps it.
  ASSERT_TRUE(Reg.OpenKey(u"command", true));
  EXPECT_EQ(Reg.CurrentPath(), u"*\\shell\\Quorvel\\command");
  // A missing child without create fails, and so does a path with an empty level even with create;
  // neither changes the current key.
  EXPECT_FALSE(Reg.OpenKey(u"missing", false));
  EXPECT_FALSE(Reg.OpenKey(u"a\\\\b", true));
  EXPECT_EQ(Reg.CurrentPath(), u"*\\shell\\Quorvel\\command");
  Reg.WriteString(u"", u"still here");
  std::string data;
  DWORD type = 0;
  ASSERT_TRUE(Stored(u"*\\shell\\Quorvel\\command", u"", type, data));

  // A second instance with its own key reads the value, so the write is seen outside Reg.
  TRegistry other;
  EXPECT_TRUE(other.OpenKey(u"\\*\\shell\\Quorvel\\command", false));
  EXPECT_EQ(other.ReadString(u""), u"still here");
  Reg.CloseKey();
  EXPECT_EQ(Reg.CurrentPath(), u"");
}

TEST_F(RegistryWin32Test, EachWriteStoresItsTypeAndBytes) {
  struct TCase {
    const char* Title;
    std::function<void(TRegistry&)> Write;
    DWORD Type;
    std::string Bytes;
    TRegDataType Kind;
  };
  // The "s" literals keep their inner NULs, so each expected byte string holds the terminator(s);
  // -2 as a little-endian 32-bit integer is FE FF FF FF.
  const TCase cases[] = {
      {"string", [](TRegistry& r) { r.WriteString(u"v", u"C:\\Quorvel\\quorvel.exe \"%1\""); }, REG_SZ,
       Utf16Le(u"C:\\Quorvel\\quorvel.exe \"%1\"\0"s), TRegDataType::rdString},
      {"empty string", [](TRegistry& r) { r.WriteString(u"v", u""); }, REG_SZ, Utf16Le(u"\0"s), TRegDataType::rdString},
      {"expandable", [](TRegistry& r) { r.WriteExpandString(u"v", u"%SystemRoot%\\x"); }, REG_EXPAND_SZ,
       Utf16Le(u"%SystemRoot%\\x\0"s), TRegDataType::rdExpandString},
      {"integer", [](TRegistry& r) { r.WriteInteger(u"v", -2); }, REG_DWORD, std::string("\xfe\xff\xff\xff", 4),
       TRegDataType::rdInteger},
      {"binary", [](TRegistry& r) { r.WriteBinaryData(u"v", std::string("\x01\x00\x02", 3)); }, REG_BINARY,
       std::string("\x01\x00\x02", 3), TRegDataType::rdBinary},
      {"other type",
       [](TRegistry& r) {
         // A raw type and bytes go through unchanged; a REG_MULTI_SZ value reads back as
         // rdUnknown.
         r.WriteValue(u"v", {REG_MULTI_SZ, Utf16Le(u"a\0b\0\0"s)});
       },
       REG_MULTI_SZ, Utf16Le(u"a\0b\0\0"s), TRegDataType::rdUnknown},
  };
  // Every case writes value "v" of key "k" again, replacing the last case's type and bytes.
  ASSERT_TRUE(Reg.OpenKey(u"\\k", true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    c.Write(Reg);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(Stored(u"k", u"v", type, data));
    EXPECT_EQ(type, c.Type);
    EXPECT_EQ(data, c.Bytes);
    // The registry matches value names without regard to case, so "V" finds "v".
    EXPECT_TRUE(Reg.ValueExists(u"V"));
    EXPECT_EQ(Reg.GetDataType(u"v"), c.Kind);
  }
}

TEST_F(RegistryWin32Test, ReadingAStringTakesItAsStoredUpToItsFirstNul) {
  struct TCase {
    const char* Title;
    DWORD Type;
    std::string Bytes;
    std::u16string Text;
  };
  // "odd last byte" is five bytes: the lone fifth byte is dropped, giving "ab"; a REG_DWORD with
  // no bytes reads as empty, while one with four bytes is refused below.
  const TCase cases[] = {
      {"string", REG_SZ, Utf16Le(u"plain\0"s), u"plain"},
      {"not expanded", REG_EXPAND_SZ, Utf16Le(u"%SystemRoot%\\x\0"s), u"%SystemRoot%\\x"},
      {"no terminating NUL", REG_SZ, Utf16Le(u"bare"s), u"bare"},
      {"odd last byte", REG_SZ, Utf16Le(u"ab"s) + "c", u"ab"},
      {"inner NUL", REG_SZ, Utf16Le(u"first\0second\0"s), u"first"},
      {"no bytes", REG_SZ, "", u""},
      {"no bytes of another type", REG_DWORD, "", u""},
  };
  ASSERT_TRUE(Reg.OpenKey(u"\\k", true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    Reg.WriteValue(u"v", {c.Type, c.Bytes});
    EXPECT_EQ(Reg.ReadString(u"v"), c.Text);
  }
  // A missing value reads as empty without an error.
  EXPECT_EQ(Reg.ReadString(u"missing"), u"");
  EXPECT_FALSE(Reg.ValueExists(u"missing"));
  EXPECT_EQ(Reg.GetDataType(u"missing"), TRegDataType::rdUnknown);
}

TEST_F(RegistryWin32Test, ReadingAnotherTypeAsAStringIsRefused) {
  const TRegValue values[] = {
      {REG_DWORD, std::string("\x2a\0\0\0", 4)},
      {REG_BINARY, "\x01"},
      {REG_MULTI_SZ, Utf16Le(u"a\0\0"s)},
  };
  ASSERT_TRUE(Reg.OpenKey(u"\\k", true));
  for (const auto& value : values) {
    SCOPED_TRACE(value.Type);
    Reg.WriteValue(u"Name", value);
    // MessageOf runs the call and returns the message of the error it raises; the message quotes
    // the value name.
    EXPECT_EQ(MessageOf([&] { Reg.ReadString(u"Name"); }), "Invalid data type for 'Name'");
  }
}

TEST_F(RegistryWin32Test, AWriteToAKeyDeletedMeanwhileIsRefused) {
  ASSERT_TRUE(Reg.OpenKey(u"\\gone", true));
  // The key is deleted through Root while Reg still holds it open; the write through Reg's key is
  // expected to fail.
  ASSERT_EQ(::RegDeleteTreeW(Root, L"gone"), ERROR_SUCCESS);
  EXPECT_EQ(MessageOf([&] { Reg.WriteString(u"v", u"new"); }), "Failed to set data for 'v'");
}

class TDenyBelow final : public TRegistryAccess {
 public:
  // rfind at position 0 is a prefix test: "locked\inner" and "locked" are refused, "open" and
  // "free" pass.
  bool AllowsFullAccess(const std::u16string& Path) override { return Path.rfind(u"locked", 0) != 0; }
};

TEST_F(RegistryWin32Test, TheAccessRulesStillRefuseKeys) {
  ASSERT_TRUE(Reg.OpenKey(u"\\open", true));
  // The previous rules come back at the next-to-last step; only EXPECTs come before it, so the
  // restore always runs.
  auto previous = SetRegistryAccess(std::make_unique<TDenyBelow>());
  EXPECT_FALSE(Reg.OpenKey(u"\\locked\\inner", true));
  EXPECT_EQ(Reg.CurrentPath(), u"open");
  HKEY level = nullptr;
  // The refused open created nothing, not even its first level.
  EXPECT_NE(::RegOpenKeyExW(Root, L"locked", 0, KEY_READ, &level), ERROR_SUCCESS);
  EXPECT_TRUE(Reg.OpenKey(u"\\free", true));
  SetRegistryAccess(std::move(previous));
  EXPECT_TRUE(Reg.OpenKey(u"\\locked", true));
}

}  // namespace
