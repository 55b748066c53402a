// The font dialog: face, style and size, with an optional Apply button.
#pragma once

#include <QDialog>

#include "platform/Font.h"

class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// Edits a font's face, bold/italic style and size (at least 1 point, no
// maximum); underline, strike-out and color are kept as they are. OK and
// Apply take the choice into Font(); Cancel keeps what Apply took.
class TFontDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFontDialog(QWidget* parent = nullptr);

  const TFont& Font() const { return Font_; }
  void SetFont(const TFont& font) { Font_ = font; }
  // The Apply button is there only while this is on.
  void SetShowApply(bool on) { ShowApply_ = on; }
  bool ShowApply() const { return ShowApply_; }

  // Shows the dialog modally with the controls set from Font(). True on OK.
  bool Execute();

 private:
  void ShowFont();
  void TakeChoice();
  void UpdateSample();

  TFont Font_;
  bool ShowApply_ = false;
  QFontComboBox* Face_;
  QComboBox* Style_;
  QSpinBox* Size_;
  QLabel* Sample_;
  QDialogButtonBox* Buttons_;
  QPushButton* Apply_;
};
