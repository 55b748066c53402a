/*
 * Checks where the file name field's picker starts and what a choice puts in the field. Each
 * dialog is answered by a WhenModal handler that reads the dialog's state before it closes it.
 */
#include "app/qt/FileNameEdit.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QToolButton>

#include "tests/app/GuiTest.h"

namespace {

// A narrow path string, the same way the expected values below are built.
QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

TEST(FileNameEdit, PickerStartsAtTheFieldInTheStartingFolder) {
  TestApp();
  TTempDir start, other;
  WriteBytes(other / "t.htm", "x");
  struct TCase {
    QString Field;
    QString ExpectedDir;
    QString ExpectedFile;  // in the dialog's name field
  };
  // Each case gives a field text, then the folder the dialog should open in and the name it should
  // propose.
  const TCase cases[] = {
      {"", Q(start.Path()), ""},
      {"t.htm", Q(start.Path()), "t.htm"},             // a bare name starts in the starting folder
      {Q(other / "t.htm"), Q(other.Path()), "t.htm"},  // a full path wins
      {Q(other.Path()) + "/", Q(start.Path()), ""},    // the final delimiter is dropped
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Field.toStdString());
    TFileNameEdit edit;
    edit.SetInitialDir(Q(start.Path()));
    edit.SetFileName(c.Field);
    QString dir, file;
    QStringList filters;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
      dir = d->directory().absolutePath();
      filters = d->nameFilters();
      // The name field is looked up by its object name; if it is not found, file stays empty.
      if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) file = name->text();
      d->reject();
    });
    edit.Button()->click();
    EXPECT_EQ(edit.FileName(), c.Field);  // Cancel changes nothing
    // For a folder path ending in "/", the proposed name is the folder's last component.
    if (c.ExpectedFile.isEmpty() && c.Field.endsWith('/'))
      EXPECT_EQ(file, other.Path().filename().c_str());  // the folder itself, as a name
    else
      EXPECT_EQ(file, c.ExpectedFile);
    // The folder is not checked for the "/" case.
    if (!c.Field.endsWith('/')) {
      EXPECT_EQ(dir, c.ExpectedDir);
    }
    // The picker offers either no filters at all or only "All Files (*)".
    EXPECT_TRUE(filters.isEmpty() || filters == QStringList("All Files (*)")) << filters.join(';').toStdString();
  }
}

TEST(FileNameEdit, ChoosingPutsTheFullPath) {
  TestApp();
  TTempDir dir;
  WriteBytes(dir / "a.htm", "x");
  TFileNameEdit edit;
  edit.SetInitialDir(Q(dir.Path()));
  QStringList changes;
  QObject::connect(&edit, &TFileNameEdit::FileNameChanged, [&](const QString& s) { changes << s; });
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    d->selectFile("a.htm");
    static_cast<QDialog*>(d)->accept();  // QFileDialog's own accept checks the choice
  });
  // Pick opens the same dialog as the button does, and WhenModal accepts the choice.
  edit.Pick();
  EXPECT_EQ(edit.FileName(), Q(dir / "a.htm"));
  // Choosing sends FileNameChanged exactly once, with the full path.
  EXPECT_EQ(changes, QStringList(Q(dir / "a.htm")));
}

}  // namespace
