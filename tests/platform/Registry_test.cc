/*
 * Tests the file-backed registry: the text form of its store, and TRegistry's keys and values over
 * that file. The text tests build TRegStore maps by hand, keyed by the lower-cased path with the
 * spelling kept in Path. They check that FormatRegStore and ParseRegStore agree, read like a
 * registry export and refuse damaged text. The TRegistry tests share one store file in a temporary
 * folder and open fresh objects on it to see what reached the disk.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "platform/DataHome.h"
#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"
#include "tests/platform/RegistryCases.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

ino_t InodeOf(const fs::path& file) {
  struct stat st;
  // A failed stat gives 0, so an absent file compares as inode 0.
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class RegistryTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  fs::path Store = Dir / "data/quorvel/classes-root.reg";
  // Declared after Store, so FromStore reads an initialized path.
  TRegistry Reg{FromStore()};

  std::u16string FromStore() const { return U16(Store.string()); }
};

TEST(RegStoreText, EveryValueKindSurvivesTheTextForm) {
  TRegStore store;
  auto& key = store.Keys[u"*\\shell\\quorvel\\command"];
  key.Path = u"*\\shell\\Quorvel\\command";
  // The s suffix makes a std::u16string of the whole literal, so the trailing NUL is part of the
  // data.
  key.Values[u""] = {1, Utf16Le(u"/opt/my \"q\" \\ dir/quorvel %1\0"s)};
  key.Values[u"expand"] = {2, Utf16Le(u"%HOME%/x\0"s)};
  key.Values[u"number"] = {4, std::string("\x2a\x00\x00\x80", 4)};
  key.Values[u"raw"] = {3, std::string("\x00\xff", 2)};
  key.Values[u"none"] = {1, ""};                        // holds no bytes
  key.Values[u"two lines"] = {1, Utf16Le(u"a\nb\0"s)};  // cannot be quoted
  key.Values[u"inner nul"] = {1, Utf16Le(u"a\0b\0"s)};  // neither
  key.Values[u"multi"] = {7, Utf16Le(u"a\0b\0\0"s)};    // a type we do not name
  key.Values[u"short dword"] = {4, std::string("\x01", 1)};
  auto& other = store.Keys[u"directory"];
  other.Path = u"Directory";
  other.Values[u""] = {1, Utf16Le(u"Übersicht \xDC80 raw\0"s)};  // a raw path byte

  TRegStore back;
  ASSERT_TRUE(ParseRegStore(FormatRegStore(store), back)) << FormatRegStore(store);
  ASSERT_EQ(back.Keys.size(), store.Keys.size());
  for (const auto& [lower, key] : store.Keys) {
    ASSERT_TRUE(back.Keys.contains(lower)) << U8(lower);
    EXPECT_EQ(back.Keys[lower].Path, key.Path);
    // Values compare as type and bytes, so the round trip must keep unquotable data, short dwords
    // and unknown types exactly.
    EXPECT_EQ(back.Keys[lower].Values, key.Values) << U8(lower);
  }
}

TEST(RegStoreText, ReadsAsARegistryExport) {
  TRegStore store;
  store.Keys[u"*"].Path = u"*";
  auto& key = store.Keys[u"*\\shell"];
  key.Path = u"*\\shell";
  key.Values[u""] = {1, Utf16Le(u"C:\\q \"x\"\0"s)};
  key.Values[u"n"] = {4, std::string("\x2a\0\0\0", 4)};
  key.Values[u"e"] = {2, Utf16Le(u"a\0"s)};
  // Every key gets a blank line and a bracketed header, even * with no values. The default value
  // is @, backslashes and quotes in a string are escaped, and a key's values come out in name
  // order.
  EXPECT_EQ(FormatRegStore(store),
            "Quorvel Registry 1\n"
            "\n[HKEY_CLASSES_ROOT\\*]\n"
            "\n[HKEY_CLASSES_ROOT\\*\\shell]\n"
            "@=\"C:\\\\q \\\"x\\\"\"\n"
            "\"e\"=hex(2):61,00,00,00\n"
            "\"n\"=dword:0000002a\n");
}

TEST(RegStoreText, AcceptsWhatAPersonOrTheRegistryWrites) {
  TRegStore store;
  ASSERT_TRUE(
      ParseRegStore("\xEF\xBB\xBFQuorvel Registry 1\r\n\r\n; a comment\r\n"
                    "[hkey_classes_root\\Directory\\shell]  \r\n"
                    "@=hex(2):61,00,\\\r\n  62,00,00,00\r\n"
                    "[HKEY_CLASSES_ROOT]\r\n\"x\"=dword:1\r\n",
                    store));
  // The continued hex(2) line joins into six bytes, and the lower-case root and the spaces after
  // the bracket are accepted. The key is found under its lower-case path.
  EXPECT_EQ(store.Keys[u"directory\\shell"].Values[u""], (TRegValue{2, std::string("a\0b\0\0\0", 6)}));
  // The root itself is the key with the empty path, and dword:1 is read as the four little-endian
  // bytes of 1.
  EXPECT_EQ(store.Keys[u""].Values[u"x"], (TRegValue{4, std::string("\1\0\0\0", 4)}));
  EXPECT_TRUE(ParseRegStore("", store));
  EXPECT_TRUE(store.Keys.empty());
}

TEST(RegStoreText, RefusesWhatIsNoStore) {
  // dword:123456789 has nine hex digits, more than four bytes hold.
  const char* const damaged[] = {
      "[HKEY_CLASSES_ROOT\\a]\n",                                  // no header
      "Quorvel Registry 2\n",                                      // another version
      "Quorvel Registry 1\n@=\"x\"\n",                             // a value before any key
      "Quorvel Registry 1\n[HKEY_LOCAL_MACHINE\\a]\n",             // another root
      "Quorvel Registry 1\n[-HKEY_CLASSES_ROOT\\a]\n",             // a deletion
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a\\\\b]\n",         // an empty key name
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a\n",               // no closing bracket
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a]\n@=\"x\n",       // no closing quote
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a]\n@=\"x\\n\"\n",  // an unknown escape
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a]\n@=-\n",         // a deletion
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a]\n@=hex:0g\n",
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a]\n@=hex:01,,02\n",
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a]\n@=dword:123456789\n",
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a]\n@=\"x\" trailing\n",
      "Quorvel Registry 1\n[HKEY_CLASSES_ROOT\\a]\njust text\n",
  };
  for (const char* text : damaged) {
    TRegStore store;
    EXPECT_FALSE(ParseRegStore(text, store)) << text;
  }
}

TEST_F(RegistryTest, OpeningCreatesEveryMissingLevelOnce) {
  // Opening a missing key without create fails and leaves no file behind.
  EXPECT_FALSE(Reg.OpenKey(u"\\*\\shell", false));
  EXPECT_FALSE(fs::exists(Store));
  ASSERT_TRUE(Reg.OpenKey(u"\\*\\shell", true));
  // Without a leading backslash the path is relative to the key just opened.
  ASSERT_TRUE(Reg.OpenKey(u"Quorvel\\command", true));
  EXPECT_EQ(Reg.CurrentPath(), u"*\\shell\\Quorvel\\command");
  EXPECT_EQ(ReadBytes(Store),
            "Quorvel Registry 1\n\n[HKEY_CLASSES_ROOT\\*]\n\n[HKEY_CLASSES_ROOT\\*\\shell]\n"
            "\n[HKEY_CLASSES_ROOT\\*\\shell\\Quorvel]\n\n[HKEY_CLASSES_ROOT\\*\\shell\\Quorvel\\command]\n");

  // Opening what is there writes nothing; names match without regard to case.
  const ino_t before = InodeOf(Store);
  TRegistry again(FromStore());
  ASSERT_TRUE(again.OpenKey(u"\\*\\SHELL\\quorvel\\Command", false));
  // CurrentPath keeps the spelling the keys were created with, not the one asked for.
  EXPECT_EQ(again.CurrentPath(), u"*\\shell\\Quorvel\\command");
  // The same inode shows the open did not replace the file.
  EXPECT_EQ(InodeOf(Store), before);
}

TEST_F(RegistryTest, RefusesPathsWithEmptyOrUnwritableNames) {
  // An empty name between separators, a line break in a name, or a doubled leading separator is
  // refused, even with create.
  for (const char16_t* key : {u"\\a\\\\b", u"\\a\nb", u"\\\\a"}) EXPECT_FALSE(Reg.OpenKey(key, true)) << U8(key);
  EXPECT_TRUE(Reg.OpenKey(u"\\a\\b\\", true));
  EXPECT_EQ(Reg.CurrentPath(), u"a\\b");
  // The root itself, named alone or reached as the empty path from it.
  EXPECT_TRUE(Reg.OpenKey(u"\\", false));
  EXPECT_EQ(Reg.CurrentPath(), u"");
  // The empty path, relative to the root just opened, stays at the root.
  EXPECT_TRUE(Reg.OpenKey(u"", false));
  EXPECT_EQ(Reg.CurrentPath(), u"");
}

// The store keeps a value a line: a value name with a line break would
// leave a store that reads as damaged, so such a write is refused and the
// store stays readable.
TEST_F(RegistryTest, ValueNamesWithControlCharactersAreRefused) {
  ASSERT_TRUE(Reg.OpenKey(u"\\k", true));
  Reg.WriteString(u"kept", u"1");
  for (const char16_t* name : {u"a\nb", u"a\rb", u"\t"}) {
    try {
      Reg.WriteString(name, u"x");
      ADD_FAILURE() << U8(name);
    } catch (const ERegistryError& e) {
      // Each refused write raises with the value name quoted in its message.
      EXPECT_EQ(std::string(e.what()), "Failed to set data for '" + U8(name) + "'");
    }
  }
  TRegistry again(FromStore());
  ASSERT_TRUE(again.OpenKey(u"\\k", false));
  EXPECT_EQ(again.ReadString(u"kept"), u"1");
}

TEST_F(RegistryTest, StringsReadAsStoredAndOtherTypesRaise) {
  ASSERT_TRUE(Reg.OpenKey(u"\\k", true));
  // Type and stored text (as UTF-16 LE bytes), and what reading gives.
  struct TCase {
    uint32_t Type;
    std::u16string Stored, Expected;
  };
  // A type holding no bytes reads as the empty string, and a string without a NUL reads whole.
  const std::vector<TCase> readable = {
      {1, u"/q %1\0"s, u"/q %1"},
      {2, u"%HOME%/q\0"s, u"%HOME%/q"},  // not expanded
      {1, u"a\0b\0"s, u"a"},             // up to the first NUL
      {1, u"no terminator", u"no terminator"},
      {1, u"", u""},
      {4, u"", u""},  // another type holding no bytes
      {3, u"", u""},
  };
  for (const auto& c : readable) {
    Reg.WriteValue(u"", {c.Type, Utf16Le(c.Stored)});
    EXPECT_EQ(Reg.ReadString(u""), c.Expected) << U8(c.Expected);
  }
  Reg.WriteInteger(u"", 42);
  // Once the value holds an integer, binary bytes or an unnamed type, reading it as a string
  // raises.
  EXPECT_EQ(MessageOf([&] { Reg.ReadString(u""); }), "Invalid data type for ''");
  Reg.WriteBinaryData(u"", "\x01");
  EXPECT_EQ(MessageOf([&] { Reg.ReadString(u""); }), "Invalid data type for ''");
  Reg.WriteValue(u"", {7, "ab"});
  EXPECT_EQ(MessageOf([&] { Reg.ReadString(u""); }), "Invalid data type for ''");
  EXPECT_EQ(Reg.GetDataType(u""), TRegDataType::rdUnknown);
  ASSERT_TRUE(Reg.OpenKey(u"\\empty", true));
  // A missing value reads as empty and does not raise, unlike a value of the wrong type.
  EXPECT_EQ(Reg.ReadString(u""), u"");  // a missing value
  EXPECT_FALSE(Reg.ValueExists(u""));
}

TEST_F(RegistryTest, WritesKeepTypeAndWhatOthersWroteSince) {
  ASSERT_TRUE(Reg.OpenKey(u"\\a", true));
  TRegistry other(FromStore());
  ASSERT_TRUE(other.OpenKey(u"\\b", true));
  other.WriteExpandString(u"", u"%X%");
  // Reg writes after other has written to the same store, yet check finds both values, so each
  // write merges with what is on disk instead of overwriting it from an old copy.
  Reg.WriteString(u"", u"plain");

  TRegistry check(FromStore());
  ASSERT_TRUE(check.OpenKey(u"\\b", false));
  EXPECT_EQ(check.GetDataType(u""), TRegDataType::rdExpandString);
  EXPECT_EQ(check.ReadString(u""), u"%X%");
  ASSERT_TRUE(check.OpenKey(u"\\a", false));
  EXPECT_EQ(check.GetDataType(u""), TRegDataType::rdString);
  EXPECT_EQ(check.ReadString(u""), u"plain");
}

// The ways a store can refuse full access; each leaves what was there whole.
TEST_F(RegistryTest, KeysOfAStoreWithoutFullAccessDoNotOpen) {
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
  };
  const TCase cases[] = {
      {"damaged store", [&] { WriteBytes(Store, "not a store\n"); }},
      {"store is a folder", [&] { fs::create_directory(Store); }},
      {"store folder is a file",
       [&] {
         fs::remove_all(Store.parent_path());
         WriteBytes(Store.parent_path(), "x");
       }},
      {"data folder is a file",
       [&] {
         fs::remove_all(Dir / "data");
         WriteBytes(Dir / "data", "x");
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty store folder and then breaks it its own way.
    fs::remove_all(Dir / "data");
    fs::create_directories(Store.parent_path());
    c.Arrange();
    const std::string before = fs::is_regular_file(Store) ? ReadBytes(Store) : "";
    TRegistry reg(FromStore());
    // Opening fails with and without create, and no case rewrites a damaged store.
    EXPECT_FALSE(reg.OpenKey(u"\\*\\shell", true)) << c.Name;
    EXPECT_FALSE(reg.OpenKey(u"\\*\\shell", false)) << c.Name;
    if (fs::is_regular_file(Store)) {
      EXPECT_EQ(ReadBytes(Store), before) << c.Name;
    }
  }
}

TEST_F(RegistryTest, AReadOnlyStoreDoesNotOpen) {
  // The superuser passes file mode checks, so the refusal could not be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind the superuser";
  ASSERT_TRUE(Reg.OpenKey(u"\\k", true));
  fs::permissions(Store, fs::perms::owner_read);
  // A store the process cannot write does not open, even to read a key that exists.
  EXPECT_FALSE(TRegistry(FromStore()).OpenKey(u"\\k", false));
  fs::permissions(Store, fs::perms::owner_read | fs::perms::owner_write);
  // The store is writable again but its folder is not, which also stops the open.
  fs::permissions(Store.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(TRegistry(FromStore()).OpenKey(u"\\k", false));
}

TEST_F(RegistryTest, AStoreThatTurnsBadAfterTheOpenRaises) {
  ASSERT_TRUE(Reg.OpenKey(u"\\k", true));
  Reg.WriteString(u"", u"kept");
  const std::string kept = ReadBytes(Store);

  fs::rename(Store.parent_path(), Dir / "moved");
  WriteBytes(Store.parent_path(), "a file where the folder was");
  // The key was opened before the folder turned into a file, so the failure shows as a raised
  // error on the write and the read, not as a refused open.
  EXPECT_EQ(MessageOf([&] { Reg.WriteString(u"", u"new"); }), "Failed to set data for ''");
  EXPECT_EQ(MessageOf([&] { Reg.ReadString(u""); }), "Failed to get data for ''");
  fs::remove(Store.parent_path());
  fs::rename(Dir / "moved", Store.parent_path());

  EXPECT_EQ(ReadBytes(Store), kept);
  WriteBytes(Store, "damaged");
  EXPECT_EQ(MessageOf([&] { Reg.WriteString(u"", u"new"); }), "Failed to set data for ''");
  // The write neither parses nor overwrites a damaged store.
  EXPECT_EQ(ReadBytes(Store), "damaged");
}

TEST(RegistryStorePlace, FollowsTheDesktopsDataFolder) {
  TScopedEnv env;
  env.Set("XDG_DATA_HOME", "/x/data").Set("HOME", "/home/q");
  // An absolute XDG_DATA_HOME is used as the data folder.
  EXPECT_EQ(TRegistry::DefaultStoreFile(), u"/x/data/quorvel/classes-root.reg");
  env.Set("XDG_DATA_HOME", "relative/data");
  // A relative XDG_DATA_HOME is ignored and HOME/.local/share/ is used instead, as it is when the
  // variable is unset.
  EXPECT_EQ(UserDataHome(), u"/home/q/.local/share/");
  env.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(TRegistry().StoreFile(), u"/home/q/.local/share/quorvel/classes-root.reg");
}

}  // namespace
