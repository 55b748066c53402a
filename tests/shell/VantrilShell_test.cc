#include "shell/VantrilShell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "platform/Registry.h"
#include "tests/InstalledBackend.h"
#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"
#include "tests/TestDialogs.h"
#include "tests/TestShell.h"

namespace {

namespace fs = std::filesystem;

const std::u16string Exe = u"/opt/Quorvel Tools/quorvel";
const std::u16string Command = u"\"" + Exe + u"\" \"%1\"";
const std::u16string Verb = u"Quorvel";

ino_t InodeOf(const fs::path& file) {
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What a command value holds before the operation runs.
enum class TValue { Missing, Right, Other, RightExpand, OtherCase, Number, Bytes };

void Put(TRegistry& reg, const std::u16string& shellKey, TValue value) {
  ASSERT_TRUE(reg.OpenKey(shellKey + u"\\" + Verb + u"\\command", true));
  switch (value) {
    case TValue::Missing: break;
    case TValue::Right: reg.WriteString(u"", Command); break;
    case TValue::Other: reg.WriteString(u"", u"/usr/bin/other %1"); break;
    case TValue::RightExpand: reg.WriteExpandString(u"", Command); break;
    case TValue::OtherCase: reg.WriteString(u"", u"/opt/quorvel tools/quorvel %1"); break;
    case TValue::Number: reg.WriteInteger(u"", 1); break;
    case TValue::Bytes: reg.WriteBinaryData(u"", "\x01\x02"); break;
  }
  reg.CloseKey();
}

// Access rules under which the keys below one path refuse full access.
class TLockedKeys final : public TRegistryAccess {
 public:
  using TGuard = TInstalledBackend<TLockedKeys, TRegistryAccess, &SetRegistryAccess>;
  std::u16string Locked;
  bool AllowsFullAccess(const std::u16string& Path) override { return Path.rfind(Locked, 0) != 0; }
};

class VantrilShellTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  TScopedEnv Env;
  TTestDialogs::TGuard Dialogs = TTestDialogs::Install();
  fs::path Data = Dir / "data";
  fs::path Store = Data / "quorvel/classes-root.reg";

  void SetUp() override {
    Env.Set("XDG_DATA_HOME", Data.string()).Set("HOME", (Dir / "home").string());
  }
  std::u16string StoreName() const { return U16(Store.string()); }

  std::string Read(const std::u16string& shellKey) {
    TRegistry reg(StoreName());
    if (!reg.OpenKey(shellKey + u"\\" + Verb + u"\\command", false)) return "(no key)";
    const auto type = reg.GetDataType(u"");
    return (type == TRegDataType::rdExpandString ? "expand:" : "") + U8(reg.ReadString(u""));
  }
};

std::string RaisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const ERegistryError& e) {
    return e.what();
  }
  return "";
}

TEST_F(VantrilShellTest, CheckOnACleanStoreCreatesTheEmptyKeysAndFails) {
  EXPECT_FALSE(IsContextVerbRegistered(Exe, Verb));
  EXPECT_EQ(Read(u"\\*\\shell"), "");
  EXPECT_EQ(Read(u"\\Directory\\shell"), "");
  RegisterContextVerb(Exe, Verb);
  EXPECT_TRUE(IsContextVerbRegistered(Exe, Verb));
  EXPECT_EQ(Read(u"\\*\\shell"), U8(Command));
  EXPECT_EQ(Read(u"\\Directory\\shell"), U8(Command));
  // Another spelling of the path, or another name, is another program.
  EXPECT_FALSE(IsContextVerbRegistered(u"/opt/quorvel tools/quorvel", Verb));
  EXPECT_FALSE(IsContextVerbRegistered(u"/opt/Quorvel Tools/Quorvel", Verb));
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

// Each row: the file and folder values before, what the check says (or
// raises), and what the two values hold after the writer (or what it raises).
TEST_F(VantrilShellTest, CheckAndWriterOverEveryKindOfStoredValue) {
  struct TCase {
    TValue File, Folder;
    const char* Check;  // "true", "false" or the error's text
    const char* Written;  // "" when both values end as the command; else the error
    std::string FileAfter, FolderAfter;
  };
  const std::string cmd = U8(Command);
  const std::string bad = "Invalid data type for ''";
  const TCase cases[] = {
      {TValue::Right, TValue::Right, "true", "", cmd, cmd},
      {TValue::Missing, TValue::Right, "false", "", cmd, cmd},
      {TValue::Right, TValue::Missing, "false", "", cmd, cmd},
      {TValue::Right, TValue::Other, "false", "", cmd, cmd},
      {TValue::Other, TValue::Right, "false", "", cmd, cmd},
      {TValue::OtherCase, TValue::Right, "false", "", cmd, cmd},
      {TValue::RightExpand, TValue::RightExpand, "true", "", "expand:" + cmd, "expand:" + cmd},
      {TValue::Number, TValue::Right, bad.c_str(), bad.c_str(), "(number)", cmd},
      {TValue::Bytes, TValue::Other, bad.c_str(), bad.c_str(), "(bytes)", "/usr/bin/other %1"},
      {TValue::Right, TValue::Number, bad.c_str(), bad.c_str(), cmd, "(number)"},
      {TValue::Other, TValue::Bytes, bad.c_str(), bad.c_str(), cmd, "(bytes)"},
  };
  auto shown = [&](const std::u16string& shellKey) {
    TRegistry reg(StoreName());
    EXPECT_TRUE(reg.OpenKey(shellKey + u"\\" + Verb + u"\\command", false));
    const auto type = reg.GetDataType(u"");
    if (type == TRegDataType::rdInteger) return std::string("(number)");
    if (type == TRegDataType::rdBinary) return std::string("(bytes)");
    return Read(shellKey);
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++));
    fs::remove_all(Data);
    TRegistry reg(StoreName());
    Put(reg, u"\\*\\shell", c.File);
    Put(reg, u"\\Directory\\shell", c.Folder);

    std::string check;
    const std::string error =
        RaisedBy([&] { check = IsContextVerbRegistered(Exe, Verb) ? "true" : "false"; });
    EXPECT_EQ(error.empty() ? check : error, c.Check);

    EXPECT_EQ(RaisedBy([&] { RegisterContextVerb(Exe, Verb); }), c.Written);
    EXPECT_EQ(shown(u"\\*\\shell"), c.FileAfter);
    EXPECT_EQ(shown(u"\\Directory\\shell"), c.FolderAfter);
  }
}

TEST_F(VantrilShellTest, KeysWithoutFullAccessAreSkipped) {
  struct TCase {
    const char16_t* Locked;  // keys below this refuse full access
    TValue File, Folder;
    bool Check;
    std::string FileAfter, FolderAfter;
  };
  const std::string cmd = U8(Command);
  const TCase cases[] = {
      {u"*", TValue::Right, TValue::Right, false, cmd, cmd},  // the file entry cannot be read
      {u"*", TValue::Missing, TValue::Other, false, "", cmd},
      {u"Directory", TValue::Right, TValue::Other, true, cmd, "/usr/bin/other %1"},
      {u"Directory", TValue::Missing, TValue::Missing, false, cmd, ""},
      {u"*\\shell\\Quorvel\\command", TValue::Right, TValue::Right, false, cmd, cmd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.Locked));
    fs::remove_all(Data);
    TRegistry open(StoreName());
    Put(open, u"\\*\\shell", c.File);
    Put(open, u"\\Directory\\shell", c.Folder);
    const std::string before = ReadBytes(Store);

    {
      TLockedKeys::TGuard locked;
      locked->Locked = c.Locked;
      EXPECT_EQ(IsContextVerbRegistered(Exe, Verb), c.Check);
      RegisterContextVerb(Exe, Verb);
    }
    EXPECT_EQ(Read(u"\\*\\shell"), c.FileAfter);
    EXPECT_EQ(Read(u"\\Directory\\shell"), c.FolderAfter);
  }
  // A bad value in the folder entry raises even when the file entry is locked.
  fs::remove_all(Data);
  TRegistry open(StoreName());
  Put(open, u"\\Directory\\shell", TValue::Number);
  TLockedKeys::TGuard locked;
  locked->Locked = std::u16string(u"*");
  EXPECT_EQ(RaisedBy([&] { IsContextVerbRegistered(Exe, Verb); }), "Invalid data type for ''");
}

TEST_F(VantrilShellTest, AStoreThatCannotBeWrittenIsSkippedWithoutAWord) {
  fs::create_directories(Data);
  WriteBytes(Data / "quorvel", "a file where the store's folder belongs");
  EXPECT_FALSE(IsContextVerbRegistered(Exe, Verb));
  RegisterContextVerb(Exe, Verb);
  EXPECT_FALSE(IsContextVerbRegistered(Exe, Verb));
  EXPECT_EQ(ReadBytes(Data / "quorvel"), "a file where the store's folder belongs");
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(VantrilShellTest, TheWriterTwiceWritesNothingTheSecondTime) {
  RegisterContextVerb(Exe, Verb);
  const std::vector<fs::path> files = {Store, Data / "applications/quorvel.desktop",
                                       Data / "kio/servicemenus/quorvel.desktop", Data / "nautilus/scripts/Quorvel",
                                       Data / "nemo/actions/quorvel.nemo_action"};
  std::vector<ino_t> before;
  for (const auto& f : files) {
    ASSERT_TRUE(fs::is_regular_file(f)) << f;
    before.push_back(InodeOf(f));
  }
  RegisterContextVerb(Exe, Verb);
  EXPECT_TRUE(IsContextVerbRegistered(Exe, Verb));
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(InodeOf(files[i]), before[i]) << files[i];
}

TEST_F(VantrilShellTest, LaunchFileTellsWhenTheShellRefuses) {
  auto shell = TTestShell::Install();
  EXPECT_TRUE(LaunchFile(u"/opt/q/quorvel.htm"));
  EXPECT_TRUE(Dialogs->Boxes.empty());
  for (int code : {0, 2, 5, 31, 32}) {
    shell->Code = code;
    EXPECT_FALSE(LaunchFile(u"/opt/q/verbsmith")) << code;
  }
  shell->Code = 33;
  EXPECT_TRUE(LaunchFile(u"/opt/q/verbsmith"));
  EXPECT_EQ(shell->Requests.size(), 7u);
  EXPECT_EQ(shell->Requests.back(), "/opt/q/verbsmith");
  ASSERT_EQ(Dialogs->Boxes.size(), 5u);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Launch Error");
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Could not launch /opt/q/verbsmith");
  EXPECT_FALSE(Dialogs->Boxes[0].Error);  // the box has no icon
}

TEST_F(VantrilShellTest, AMissingFileCannotBeLaunched) {
  const std::u16string help = Dir.U("no such dir/quorvel.htm");
  EXPECT_FALSE(LaunchFile(help));
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Launch Error");
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Could not launch " + U8(help));
}

}  // namespace
