// Shared ground of the window tests: the application object, answering
// modal dialogs from a timer, and a program folder with its own settings.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/ScopedEnv.h"
#include "tests/app/SettingsFolder.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The test program's application object (offscreen, as CTest runs it).
QApplication& TestApp();

// Runs act on the next modal dialog once it is open (polled from the event
// loop the dialog itself runs), so no test waits on a modal dialog. The
// dialog is expected to be of type T; act must close it.
void WhenModal(std::function<void(QWidget*)> act);
template <typename T>
void WhenModal(std::function<void(T*)> act) {
  WhenModal([act = std::move(act)](QWidget* w) { act(qobject_cast<T*>(w)); });
}

// Runs act on the first visible top-level window of type T once it shows
// (polled from the running event loop); act must close it.
void WhenWindowShows(std::function<QWidget*()> find, std::function<void(QWidget*)> act);
template <typename T>
void WhenTopLevel(std::function<void(T*)> act) {
  WhenWindowShows(
      [] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (qobject_cast<T*>(w) && w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
      },
      [act = std::move(act)](QWidget* w) { act(qobject_cast<T*>(w)); });
}

// Takes the display away (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) for
// its lifetime; the application object already made stays.
struct TNoDisplay : TScopedEnv {
  TNoDisplay() {
    Set("DISPLAY", std::nullopt).Set("WAYLAND_DISPLAY", std::nullopt).Set("QT_QPA_PLATFORM", std::nullopt);
  }
};

// The application object, made before anything else of a program folder.
struct TTestAppFirst {
  TTestAppFirst() { TestApp(); }
};

// A program folder (see SettingsFolder.h) in the window tests.
class TProgramFolder : private TTestAppFirst, public TSettingsFolder {
 public:
  explicit TProgramFolder(std::string iniLines = {}, std::string metaTags = {})
      : TSettingsFolder(std::move(iniLines), std::move(metaTags)) {}
};

// The child of parent named name, failing the test when it is missing.
template <typename T>
T* Child(QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  if (!child) ADD_FAILURE() << "no control " << name;
  return child;
}
