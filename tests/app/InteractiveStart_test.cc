#include "app/InteractiveStart.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "app/qt/fPrefs.h"
#include "common/Errors.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/qt/QtDialogs.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"
#include "tests/app/GuiTest.h"

namespace {

// A program folder and a registry store of its own (in a data folder that
// stands for the user's).
struct TStart : TProgramFolder {
  TStart() { Env.Set("XDG_DATA_HOME", Data.Path().string()); }
  TTempDir Data;
  TScopedEnv Env;
  std::string Registrar() const { return U8(ProgramDir()) + U8(RegistrarFileName); }
};

// Presses the window's button once it shows; records what had happened by then.
struct TWindowSeen {
  bool Shown = false;
  size_t LaunchesBefore = 0;
  QString Title;
};
void PressWhenShown(const char* button, TStart& s, TWindowSeen& seen) {
  WhenTopLevel<TfrmPrefs>([button, &s, &seen](TfrmPrefs* form) {
    seen.Shown = true;
    seen.LaunchesBefore = s.Shell->Requests.size();
    seen.Title = form->windowTitle();
    Child<QPushButton>(form, button)->click();
  });
}

TEST(InteractiveStart, MissingEntriesStartTheRegistrarThenTheWindow) {
  TStart s;
  TWindowSeen seen;
  PressWhenShown("bbtnOK", s, seen);
  EXPECT_EQ(RunInteractiveStart(), 0);
  EXPECT_TRUE(seen.Shown);
  EXPECT_EQ(seen.Title, "Quorvel Preferences");
  EXPECT_EQ(seen.LaunchesBefore, 1u);
  EXPECT_EQ(s.Shell->Requests, std::vector<std::string>{s.Registrar()});
  EXPECT_EQ(s.IniValue("TitleSize"), "H4");  // OK saved
}

TEST(InteractiveStart, RegisteredEntriesStartNothing) {
  TStart s;
  RegisterContextVerb(ProgramPath(), u"Quorvel");
  TWindowSeen seen;
  PressWhenShown("bbtnCancel", s, seen);
  EXPECT_EQ(RunInteractiveStart(), 0);
  EXPECT_TRUE(seen.Shown);
  EXPECT_TRUE(s.Shell->Requests.empty());
  EXPECT_FALSE(std::filesystem::exists(s.Ini()));  // Cancel saved nothing
}

TEST(InteractiveStart, RegressionEntriesOfAnEarlierFormStartTheRegistrar) {
  // The record is right, but the Open With entry is the one that claimed
  // folders and text files: the registrar is started to mend it.
  TStart s;
  RegisterContextVerb(ProgramPath(), u"Quorvel");
  WriteBytes(s.Data / "applications/quorvel.desktop",
             "[Desktop Entry]\nType=Application\nName=Quorvel\nComment=Convert to an HTML page\nExec=quorvel %f\n"
             "MimeType=text/plain;inode/directory;\nNoDisplay=true\n");
  TWindowSeen seen;
  PressWhenShown("bbtnCancel", s, seen);
  EXPECT_EQ(RunInteractiveStart(), 0);
  EXPECT_EQ(s.Shell->Requests, std::vector<std::string>{s.Registrar()});
}

TEST(InteractiveStart, FailedLaunchIsReportedAndTheWindowOpens) {
  TStart s;
  s.Shell->Code = ShellAccessDenied;
  TWindowSeen seen;
  PressWhenShown("bbtnCancel", s, seen);
  EXPECT_EQ(RunInteractiveStart(), 0);
  EXPECT_TRUE(seen.Shown);
  ASSERT_EQ(s.Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(s.Dialogs->Boxes[0].Caption, "Launch Error");
  EXPECT_EQ(s.Dialogs->Boxes[0].Text, "Could not launch " + s.Registrar());
}

TEST(InteractiveStart, ClosingTheLaunchErrorBoxDoesNotEndTheRun) {
  // The box is the only window when it closes; the window must still come.
  TStart s;
  auto previous = SetDialogBackend(MakeQtDialogs());
  s.Shell->Code = ShellFileNotFound;
  QString boxText;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    boxText = box->text();
    box->buttons().value(0)->click();
  });
  TWindowSeen seen;
  PressWhenShown("bbtnCancel", s, seen);
  EXPECT_EQ(RunInteractiveStart(), 0);
  SetDialogBackend(std::move(previous));
  EXPECT_EQ(boxText.toStdString(), "Could not launch " + s.Registrar());
  EXPECT_TRUE(seen.Shown);
}

TEST(InteractiveStart, BadCommandValueEndsBeforeTheWindow) {
  // A number where the folders' command should be: raised even though the
  // files' entry already fails the comparison.
  TStart s;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"\\Directory\\shell\\Quorvel\\command", true));
  reg.WriteInteger(u"", 7);
  EXPECT_THROW(RunInteractiveStart(), ERegistryError);
  EXPECT_TRUE(s.Shell->Requests.empty());
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TfrmPrefs*>(w));
}

TEST(InteractiveStart, WithoutDisplaySaysHowToConvertInstead) {
  TStart s;
  TNoDisplay noDisplay;
  EXPECT_EQ(RunInteractiveStart(), 1);
  ASSERT_EQ(s.Dialogs->Boxes.size(), 1u);
  const std::string said = s.Dialogs->Boxes[0].Text;
  EXPECT_EQ(s.Dialogs->Boxes[0].Caption, "quorvel");
  EXPECT_NE(said.find("needs a graphical display"), std::string::npos) << said;
  EXPECT_NE(said.find("command line"), std::string::npos) << said;
  EXPECT_EQ(s.Shell->Requests, std::vector<std::string>{s.Registrar()});  // the check still came first
}

}  // namespace
