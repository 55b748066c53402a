// The preferences window: every option of AppConfig in a control, with
// defaults on request, the help page, and OK to save.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>

#include "app/PrefsLogic.h"

class TFontDialog;

// The window's font faces in order of choice: Arial, for whose line height
// the window's boxes are sized in pixels; else a face of Arial's widths and
// heights; else DejaVu Sans, whose lines are as low. The first substitute a
// system offers for Arial may have taller lines (Nimbus Sans: 16 pixels at
// 8 points against Arial's 12), which the boxes cannot hold.
const QStringList& PrefsFontFamilies();

// The program's main window in the interactive start: the Qt view of
// TPrefsLogic, which reads the options from AppConfig on creation, on show
// and on Cancel, and writes them back (to AppConfig and to disk) only on OK.
class TfrmPrefs : public QDialog, private TPrefsView {
  Q_OBJECT

 public:
  explicit TfrmPrefs(QWidget* parent = nullptr);
  ~TfrmPrefs() override;

  // The view and its logic, for tests that drive the window through them.
  TPrefsView& View() { return *this; }
  TPrefsLogic& Logic() { return Logic_; }

  // Stands for the options' font until OK copies it into AppConfig.
  TFontDialog* FontDialog1;

 signals:
  // The window has closed (by OK, Cancel or its close box).
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape: the Cancel button.
  void reject() override;

 private:
  // TPrefsView.
  bool Checked(TPrefsControl c) const override;
  void SetChecked(TPrefsControl c, bool on) override;
  std::u16string Text(TPrefsControl c) const override;
  void SetText(TPrefsControl c, std::u16string_view text) override;
  int ItemIndex(TPrefsControl c) const override;
  void SetItemIndex(TPrefsControl c, int index) override;
  int32_t Color(TPrefsControl c) const override;
  void SetColor(TPrefsControl c, int32_t color) override;
  void SetAutomaticColor(TPrefsControl c, int32_t color, std::u16string_view toolTip) override;
  void SetEnabled(TPrefsControl c, bool on) override;
  std::u16string LocaleNumber(std::u16string_view number) const override;
  std::u16string PickerFolder() const override;
  void SetPickerFolder(std::u16string_view folder) override;
  TFont Font() const override;
  void SetFont(const TFont& font) override;
  void ChooseFont() override;
  void Close() override;
  void ShowError(std::u16string_view caption, std::u16string_view text) override;

  // The settings into the controls and the version text.
  void FormShow();
  // The layout's items as widgets, each in its group.
  void MakeItems();
  QWidget* Control(TPrefsControl c) const { return Controls[size_t(c)]; }
  template <typename T>
  T* Control(TPrefsControl c) const;

  std::array<QWidget*, kPrefsControlCount> Controls{};
  TPrefsLogic Logic_{*this};
};
