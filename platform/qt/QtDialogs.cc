#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/Display.h"

namespace {

// The application object made here (none when the program made its own).
QApplication*& OwnApplication() {
  static QApplication* app = nullptr;
  return app;
}

QString ToQString(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// The longest text the prompt accepts.
constexpr int kMaxInputLength = 255;

// Draws the boxes and the prompt as modal Qt dialogs without an owner.
class TQtDialogs final : public TDialogBackend {
 public:
  void ShowMessage(std::u16string_view caption, std::u16string_view text) override {
    Box(QMessageBox::NoIcon, caption, text);
  }
  void ShowError(std::u16string_view caption, std::u16string_view text) override {
    Box(QMessageBox::Critical, caption, text);
  }

  bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) override {
    EnsureApplication();
    QInputDialog dialog;
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQString(caption));
    dialog.setLabelText(ToQString(prompt));
    dialog.setTextValue(ToQString(value).left(kMaxInputLength));
    // The line edit exists once the text mode is set; the dialog itself
    // selects the proposal when it is shown. OK is the default button and
    // Escape cancels, as QInputDialog has them.
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(kMaxInputLength);
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue().left(kMaxInputLength).toStdU16String();
    return true;
  }

 private:
  static void Box(QMessageBox::Icon icon, std::u16string_view caption, std::u16string_view text) {
    EnsureApplication();
    QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::Ok);
    box.exec();
  }
};

}  // namespace

QApplication& EnsureApplication() {
  if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
  // Qt keeps references to argc and argv for the application's whole life.
  static int argc = 1;
  static char name[] = "quorvel";
  static char* argv[] = {name, nullptr};
  OwnApplication() = new QApplication(argc, argv);
  return *OwnApplication();
}

void ReleaseApplication() {
  delete OwnApplication();
  OwnApplication() = nullptr;
}

std::unique_ptr<TDialogBackend> MakeQtDialogs() { return std::make_unique<TQtDialogs>(); }

std::unique_ptr<TDialogBackend> MakePlatformDialogs() { return HasDisplay() ? MakeQtDialogs() : MakeTextDialogs(); }

void ReleaseToolkit() { ReleaseApplication(); }
