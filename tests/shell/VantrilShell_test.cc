/*
 * Tests how the context-menu verb is checked, registered and unregistered against a sandboxed
 * classes root, and how files are launched. Put seeds the file and folder command values with one
 * kind of value each, Read and the shown lambda turn them back into text, and RaisedBy turns an
 * ERegistryError into its message. TLockedKeys refuses full access below one path prefix. The
 * table-driven tests clear the sandbox before seeding each row, so rows do not see each other's
 * keys.
 */
#include "shell/VantrilShell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/Errors.h"
#include "platform/Registry.h"
#include "tests/InstalledBackend.h"
#include "tests/RegistrySandbox.h"
#include "tests/TempDir.h"
#include "tests/TestDialogs.h"
#include "tests/TestShell.h"

namespace {

const std::u16string Exe = u"/opt/Quorvel Tools/quorvel";
// The path holds a space, so both the program and %1 are quoted: "/opt/Quorvel Tools/quorvel"
// "%1".
const std::u16string Command = u"\"" + Exe + u"\" \"%1\"";
const std::u16string Verb = u"Quorvel";

// What a command value holds before the operation runs.
enum class TValue { Missing, Right, Other, RightExpand, OtherCase, Number, Bytes };

// Creates shellKey\Quorvel\command and sets its unnamed value to the chosen kind; Missing leaves
// the key with no value, and a failed open stops the calling test through the assert.
void Put(TRegistry& reg, const std::u16string& shellKey, TValue value) {
  ASSERT_TRUE(reg.OpenKey(shellKey + u"\\" + Verb + u"\\command", true));
  switch (value) {
    case TValue::Missing: break;
    case TValue::Right: reg.WriteString(u"", Command); break;
    case TValue::Other: reg.WriteString(u"", u"/usr/bin/other %1"); break;
    // The right text stored as an expandable string, which the check and the writer still accept.
    case TValue::RightExpand: reg.WriteExpandString(u"", Command); break;
    // Differs from the right command only in letter case, which the code under test treats as
    // another program.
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
  // A path is refused when it starts with Locked. For example, "*" refuses
  // "*\shell\Quorvel\command" and "Directory" refuses the folder entry; an empty Locked refuses
  // every path.
  bool AllowsFullAccess(const std::u16string& Path) override { return Path.rfind(Locked, 0) != 0; }
};

// The classes root is the test's own: the registry's on Windows, the text
// store elsewhere.
class VantrilShellTest : public ::testing::Test {
 protected:
  TRegistrySandbox Sandbox;
  TTestDialogs::TGuard Dialogs = TTestDialogs::Install();

  // Gives "(no key)" when the command key is absent, otherwise the unnamed value with "expand:" in
  // front of an expandable string; a key with no value reads as "".
  std::string Read(const std::u16string& shellKey) {
    TRegistry reg;
    if (!reg.OpenKey(shellKey + u"\\" + Verb + u"\\command", false)) return "(no key)";
    const auto type = reg.GetDataType(u"");
    return (type == TRegDataType::rdExpandString ? "expand:" : "") + U8(reg.ReadString(u""));
  }
};

// Only ERegistryError is caught; the empty result means the action raised nothing, and any other
// exception still fails the test.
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
  // "" rather than "(no key)" shows that the check has made both command keys, with no value in
  // them.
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
  // Each case lists the two seeded kinds, the check's answer or error, the writer's error and the
  // two values as shown afterwards.
  struct TCase {
    TValue File, Folder;
    const char* Check;    // "true", "false" or the error's text
    const char* Written;  // "" when both values end as the command; else the error
    std::string FileAfter, FolderAfter;
  };
  const std::string cmd = U8(Command);
  const std::string bad = "Invalid data type for ''";
  // The rows with bad values show the order of the writer: it handles the file entry first.
  // Other/Bytes ends with the file rewritten and the error raised at the folder. Bytes/Other
  // raises at the file and leaves the folder's other command in place.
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
  // Integer and binary values are labelled here, because Read would try to read them as strings.
  auto shown = [&](const std::u16string& shellKey) {
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(shellKey + u"\\" + Verb + u"\\command", false));
    const auto type = reg.GetDataType(u"");
    if (type == TRegDataType::rdInteger) return std::string("(number)");
    if (type == TRegDataType::rdBinary) return std::string("(bytes)");
    return Read(shellKey);
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++));
    Sandbox.Clear();
    TRegistry reg;
    Put(reg, u"\\*\\shell", c.File);
    Put(reg, u"\\Directory\\shell", c.Folder);

    std::string check;
    // Either the check's answer or its error text is kept, so a single comparison covers both
    // kinds of row.
    const std::string error = RaisedBy([&] { check = IsContextVerbRegistered(Exe, Verb) ? "true" : "false"; });
    EXPECT_EQ(error.empty() ? check : error, c.Check);

    EXPECT_EQ(RaisedBy([&] { RegisterContextVerb(Exe, Verb); }), c.Written);
    EXPECT_EQ(shown(u"\\*\\shell"), c.FileAfter);
    EXPECT_EQ(shown(u"\\Directory\\shell"), c.FolderAfter);
  }
}

// Locked keys are left out of both the check and the writer. A locked file entry makes the check
// false even when both values are right. A locked folder entry lets the check pass on the file
// entry alone, and the folder's other command stays.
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
    Sandbox.Clear();
    TRegistry open;
    Put(open, u"\\*\\shell", c.File);
    Put(open, u"\\Directory\\shell", c.Folder);

    {
      // The access rules hold only inside this block, so the reads below see every key again.
      TLockedKeys::TGuard locked;
      locked->Locked = c.Locked;
      EXPECT_EQ(IsContextVerbRegistered(Exe, Verb), c.Check);
      RegisterContextVerb(Exe, Verb);
    }
    EXPECT_EQ(Read(u"\\*\\shell"), c.FileAfter);
    EXPECT_EQ(Read(u"\\Directory\\shell"), c.FolderAfter);
  }
  // A bad value in the folder entry raises even when the file entry is locked.
  Sandbox.Clear();
  TRegistry open;
  Put(open, u"\\Directory\\shell", TValue::Number);
  TLockedKeys::TGuard locked;
  locked->Locked = std::u16string(u"*");
  EXPECT_EQ(RaisedBy([&] { IsContextVerbRegistered(Exe, Verb); }), "Invalid data type for ''");
}

// Only command values whose text is exactly this program's are removed, whether plain or
// expandable. A verb key goes only when nothing else is left below it. The OtherCase value
// survives because it differs in letter case.
TEST_F(VantrilShellTest, UnregisterTakesAwayOnlyTheKeysOfThisProgram) {
  struct TCase {
    TValue File, Folder;
    bool Extra;  // a key of someone else's below the files' verb key, which keeps it
    std::string FileAfter, FolderAfter;
  };
  const TCase cases[] = {
      {TValue::Right, TValue::Right, false, "(no key)", "(no key)"},
      {TValue::Right, TValue::Other, false, "(no key)", "/usr/bin/other %1"},
      {TValue::OtherCase, TValue::RightExpand, false, "/opt/quorvel tools/quorvel %1", "(no key)"},
      {TValue::Right, TValue::Missing, true, "(no key)", ""},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++));
    Sandbox.Clear();
    TRegistry reg;
    Put(reg, u"\\*\\shell", c.File);
    Put(reg, u"\\Directory\\shell", c.Folder);
    // A subkey from another program below the files' verb key keeps that key alive after its
    // command is removed.
    if (c.Extra) {
      ASSERT_TRUE(reg.OpenKey(u"\\*\\shell\\Quorvel\\icons", true));
      reg.WriteString(u"", u"someone's");
    }
    reg.CloseKey();

    UnregisterContextVerb(Exe, Verb);
    EXPECT_EQ(Read(u"\\*\\shell"), c.FileAfter);
    EXPECT_EQ(Read(u"\\Directory\\shell"), c.FolderAfter);
    // The files' verb key is still there when an extra subkey kept it or when its command was not
    // this program's.
    EXPECT_EQ(reg.OpenKey(u"\\*\\shell\\Quorvel", false), c.Extra || c.FileAfter != "(no key)");
  }
  // Where there is no entry, nothing is made.
  Sandbox.Clear();
  // With no entries to start from, unregistering must not create even the shell key.
  UnregisterContextVerb(Exe, Verb);
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(u"\\*\\shell", false));
  // A number where the command should be raises, as the check does.
  Put(reg, u"\\*\\shell", TValue::Number);
  EXPECT_EQ(RaisedBy([&] { UnregisterContextVerb(Exe, Verb); }), "Invalid data type for ''");
}

TEST_F(VantrilShellTest, LaunchFileTellsWhenTheShellRefuses) {
  auto shell = TTestShell::Install();
  EXPECT_TRUE(LaunchFile(u"/opt/q/quorvel.htm"));
  EXPECT_TRUE(Dialogs->Boxes.empty());
  // Every code up to 32 counts as a refusal and adds a box; 33 counts as success. That makes 1 + 5
  // + 1 = 7 requests and 5 boxes.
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
  EXPECT_TRUE(Dialogs->Boxes[0].Notice);  // and blocks no window
}

TEST_F(VantrilShellTest, AMissingFileCannotBeLaunched) {
  TTempDir dir;
  // The folder is never made, so the file cannot exist, and a single box names the full path.
  const std::u16string help = dir.U("no such dir/quorvel.htm");
  EXPECT_FALSE(LaunchFile(help));
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Launch Error");
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Could not launch " + U8(help));
}

}  // namespace
