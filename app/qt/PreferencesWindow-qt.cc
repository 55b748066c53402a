// The Qt preferences window as the program's main window.
#include "app/PreferencesWindow.h"

#include <QApplication>

#include "app/qt/fPrefs.h"
#include "platform/Display.h"
#include "platform/qt/QtDialogs.h"

int RunPreferencesWindow() {
  if (!HasDisplay()) return SayThereIsNoWindow("the preferences window needs a graphical display");
  QApplication& app = EnsureApplication();
  // The title the desktop shows for the program; window captions stay as they are.
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  TfrmPrefs form;
  QObject::connect(&form, &TfrmPrefs::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  form.show();
  app.exec();
  return 0;
}
