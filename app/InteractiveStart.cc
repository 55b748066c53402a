#include "app/InteractiveStart.h"

#include <QApplication>
#include <cstdio>

#include "app/fPrefs.h"
#include "common/VantrilStrings.h"
#include "platform/Display.h"
#include "platform/ProgramPath.h"
#include "platform/qt/QtDialogs.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"

int RunInteractiveStart() {
  // The context-menu entries come first, display or not; the registrar runs
  // on its own and is not waited for.
  if (!IsContextVerbRegistered(ProgramPath(), std::u16string(ContextVerb)))
    LaunchFile(ProgramDir() + std::u16string(RegistrarFileName));

  if (!HasDisplay()) {
    const std::string name = ToUtf8(ConverterFileName);
    std::fprintf(stderr,
                 "%s: the preferences window needs a graphical display; to convert from the command line "
                 "instead, run \"%s FILE\" or \"%s FILE OUTPUT\" (a file, a wildcard pattern or a folder).\n",
                 name.c_str(), name.c_str(), name.c_str());
    return 1;
  }

  QApplication& app = EnsureApplication();
  // The title the desktop shows for the program; window captions stay as they are.
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  TfrmPrefs form;
  QObject::connect(&form, &TfrmPrefs::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  form.show();
  app.exec();
  return 0;
}
