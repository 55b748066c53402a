/*
 * Joins a line edit and a "..." tool button in a row without margins; the edit takes the whole
 * widget's focus, and its textChanged is passed on as FileNameChanged. Pick runs a file-open
 * dialog and writes the chosen file back through SetFileName, so a pick emits FileNameChanged as
 * well.
 */
#include "app/qt/FileNameEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFileNameEdit::TFileNameEdit(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  Edit_ = new QLineEdit(this);
  Edit_->setObjectName("edit");
  Button_ = new QToolButton(this);
  Button_->setObjectName("btnPick");
  Button_->setText("...");
  // The button takes no focus, so Tab moves from the edit to the next control.
  Button_->setFocusPolicy(Qt::NoFocus);
  row->addWidget(Edit_, 1);
  row->addWidget(Button_);
  setFocusProxy(Edit_);
  connect(Edit_, &QLineEdit::textChanged, this, &TFileNameEdit::FileNameChanged);
  connect(Button_, &QToolButton::clicked, this, &TFileNameEdit::Pick);
}

QString TFileNameEdit::FileName() const { return Edit_->text(); }
void TFileNameEdit::SetFileName(const QString& name) { Edit_->setText(name); }

void TFileNameEdit::Pick() {
  QString start = FileName();
  // A single final delimiter is dropped, so "docs/" starts the dialog at "docs".
  if (start.endsWith(u'/') || start.endsWith(QDir::separator())) start.chop(1);
  QFileDialog dialog(this);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The starting folder is set before selectFile, so a path in the field can still take the dialog
  // elsewhere.
  if (!InitialDir_.isEmpty()) dialog.setDirectory(InitialDir_);
  if (!start.isEmpty()) dialog.selectFile(start);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  // Only the first selected file counts; it is stored absolute, with the platform's separators.
  if (!chosen.isEmpty()) SetFileName(QDir::toNativeSeparators(QFileInfo(chosen.first()).absoluteFilePath()));
}
