// The preferences window: every option of AppConfig in a control, with
// defaults on request, the help page, and OK to save.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class TFontDialog;
namespace Ui {
class TfrmPrefs;
}

// The program's main window in the interactive start. It reads the options
// from AppConfig on creation, on show and on Cancel, and writes them back
// (to AppConfig and to disk) only on OK.
class TfrmPrefs : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPrefs(QWidget* parent = nullptr);
  ~TfrmPrefs() override;

  // Controls from AppConfig.
  void LoadSettings();
  // AppConfig from the controls, then AppConfig to disk. Raises what
  // TConfig::SaveSettings raises; AppConfig is changed in memory by then.
  void SaveSettings();
  // The color labels and selectors are enabled exactly while chkColors is checked.
  void ToggleColors();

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
  void FormShow();
  void bbtnOKClick();
  void bbtnCancelClick();
  void bbtnHelpClick();
  void chkDefaultsClick();
  void chkColorsClick();
  void chkDefaultFontClick();
  void spdbtnFontClick();
  void edtTemplateFileNameChange();

  // Runs a handler; an error it raises is shown in a box, the window stays.
  void Guarded(const std::function<void()>& handler);
  // Connects signal to a handler that runs guarded.
  template <typename Sender, typename Signal>
  void Handle(Sender* sender, Signal signal, void (TfrmPrefs::*handler)());

  std::unique_ptr<Ui::TfrmPrefs> ui;
};
