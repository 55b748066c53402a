#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QWindow>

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

// Draws the boxes and the prompt as Qt dialogs without an owner, modal but
// for the notice shown from a running event loop.
class TQtDialogs final : public TDialogBackend {
 public:
  void ShowMessage(std::u16string_view caption, std::u16string_view text) override {
    Box(QMessageBox::NoIcon, caption, text);
  }
  void ShowError(std::u16string_view caption, std::u16string_view text) override {
    Box(QMessageBox::Critical, caption, text);
  }
  void ShowNotice(std::u16string_view caption, std::u16string_view text) override {
    EnsureApplication();
    // Only a running event loop keeps a box that blocks nothing on screen;
    // without one it would vanish unseen as the program ends.
    if (QThread::currentThread()->loopLevel() == 0) {
      Box(QMessageBox::NoIcon, caption, text);
      return;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // No owner, so no window is disabled or closes it; the window that asked
    // keeps it on top as its transient.
    if (QWidget* asking = QApplication::activeWindow(); asking && asking->windowHandle()) {
      box->winId();
      box->windowHandle()->setTransientParent(asking->windowHandle());
    }
    box->show();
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
std::unique_ptr<TDialogBackend> MakeWindowDialogs() { return MakePlatformDialogs(); }

void ReleaseToolkit() { ReleaseApplication(); }
