// A line edit for a file name with a small button that picks the file from
// a file-open dialog.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The file name in a field, and the folder in which its picker starts.
class TFileNameEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString FileName READ FileName WRITE SetFileName NOTIFY FileNameChanged)

 public:
  explicit TFileNameEdit(QWidget* parent = nullptr);

  QString FileName() const;
  void SetFileName(const QString& name);
  // The folder in which the picker starts; the field's own path, when it
  // has one, takes precedence.
  const QString& InitialDir() const { return InitialDir_; }
  void SetInitialDir(const QString& dir) { InitialDir_ = dir; }

  QLineEdit* Edit() const { return Edit_; }
  QToolButton* Button() const { return Button_; }

  // Opens the file-open dialog (no title, no file-type filter) at the
  // field's file name less a final delimiter, in the starting folder. A
  // chosen file's full path goes into the field; Cancel changes nothing.
  void Pick();

 signals:
  // Every change of the text, typed or set from code.
  void FileNameChanged(const QString& name);

 private:
  QLineEdit* Edit_;
  QToolButton* Button_;
  QString InitialDir_;
};
