/*
 * Owns the test application object through the window-test run, and answers windows with a timer
 * on the event loop. It polls every 5 ms until a finder returns a window, then runs the action on
 * it once.
 */
#include "tests/app/GuiTest.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "platform/qt/QtDialogs.h"

QApplication& TestApp() { return EnsureApplication(); }

namespace {
// Destroys the application object after the last test, before exit.
class TApplicationEnvironment : public testing::Environment {
 public:
  void TearDown() override { ReleaseApplication(); }
};
// Registered during static initialisation; gtest takes ownership and calls TearDown after the last
// test.
const testing::Environment* const kApplicationEnvironment =
    testing::AddGlobalTestEnvironment(new TApplicationEnvironment);
}  // namespace

void WhenWindowShows(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
  TestApp();
  // The timer is parented to the application, so it outlives the calling scope. It stops and
  // deletes itself before act runs, so a nested event loop started inside act cannot fire it
  // again.
  auto* poll = new QTimer(qApp);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, find = std::move(find), act = std::move(act)] {
    QWidget* window = find();
    if (!window) return;
    poll->stop();
    poll->deleteLater();
    act(window);
  });
  poll->start();
}

void WhenModal(std::function<void(QWidget*)> act) {
  WhenWindowShows(
      [] {
        QWidget* modal = QApplication::activeModalWidget();
        // Visibility is required as well, because the active modal widget can exist before it is
        // shown.
        return modal && modal->isVisible() ? modal : nullptr;
      },
      std::move(act));
}
