/*
 * Tests the Qt implementation of the program's dialogs: message and error boxes, the notice, the
 * name prompt, and the platform choice between a box and standard error. The box-showing calls
 * block while the box is modal. So each test first passes WhenModal a callback that checks the box
 * and clicks its button to close it, then makes the call. The notice test also runs its call
 * inside a QEventLoop. There the box stays up without blocking and is deleted once closed.
 */
#include "platform/qt/QtDialogs.h"

#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "tests/app/GuiTest.h"

namespace {

TEST(QtDialogs, BoxesHaveOneOkButtonAndTheirIcon) {
  TestApp();
  auto dialogs = MakeQtDialogs();
  // The plain message is expected with no icon and the error with the critical icon. Both are
  // closed through their single OK button.
  const std::pair<bool, QMessageBox::Icon> cases[] = {{false, QMessageBox::NoIcon}, {true, QMessageBox::Critical}};
  for (auto [error, icon] : cases) {
    WhenModal<QMessageBox>([icon = icon](QMessageBox* box) {
      ASSERT_TRUE(box);
      EXPECT_EQ(box->windowTitle(), "Caption");
      EXPECT_EQ(box->text(), "Text ü");
      EXPECT_EQ(box->icon(), icon);
      EXPECT_EQ(box->buttons().size(), 1);
      EXPECT_EQ(box->standardButton(box->buttons().value(0)), QMessageBox::Ok);
      box->buttons().value(0)->click();
    });
    if (error)
      dialogs->ShowError(u"Caption", u"Text ü");
    else
      dialogs->ShowMessage(u"Caption", u"Text ü");
  }
}

TEST(QtDialogs, NoticeWaitsForItsOkOnlyOutsideAnEventLoop) {
  TestApp();
  auto dialogs = MakeQtDialogs();
  // Outside an event loop, as the command-line forms show it: the box
  // waits for OK, so the program cannot end before it is seen.
  bool modal = false;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    modal = true;
    EXPECT_EQ(box->windowTitle(), "Caption");
    box->buttons().value(0)->click();
  });
  // This call returns only after the WhenModal callback has clicked OK, so modal is already true
  // when the call returns.
  dialogs->ShowNotice(u"Caption", u"Text");
  EXPECT_TRUE(modal);

  // From a running event loop the call comes back with the box up.
  QPointer<QMessageBox> notice;
  QEventLoop loop;
  // The zero-delay timer fires only once loop.exec() is running, so ShowNotice is called from
  // inside an event loop. The visible box is then found among the top-level widgets.
  QTimer::singleShot(0, [&] {
    dialogs->ShowNotice(u"Caption", u"Text ü");
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) notice = box;
    loop.quit();
  });
  loop.exec();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->text(), "Text ü");
  EXPECT_EQ(notice->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(notice->buttons().size(), 1);
  EXPECT_FALSE(notice->isModal());
  EXPECT_TRUE(notice->testAttribute(Qt::WA_DeleteOnClose));
  notice->buttons().value(0)->click();
  // Clicking OK closes the box, and WA_DeleteOnClose queues its deletion. Delivering the deferred
  // deletes here destroys it, so the QPointer turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(notice);
}

TEST(QtDialogs, InputQuery) {
  TestApp();
  auto dialogs = MakeQtDialogs();
  const std::string tooLong(300, 'x');
  struct TCase {
    const char* Name;
    std::u16string Proposal;
    std::optional<QString> Typed;  // nullopt: Escape
    bool Result;
    std::u16string Value;
  };
  const TCase cases[] = {
      {"escape", u"/out/a.html", std::nullopt, false, u"/out/a.html"},
      {"edited", u"/out/a.html", QString("/web/b.html"), true, u"/web/b.html"},
      {"emptied", u"/out/a.html", QString(""), true, u""},
      {"long", u"a", QString::fromStdString(tooLong), true, U16(tooLong.substr(0, 255))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WhenModal<QInputDialog>([&](QInputDialog* d) {
      ASSERT_TRUE(d);
      EXPECT_EQ(d->windowTitle(), "Save HTML");
      EXPECT_EQ(d->labelText(), "Enter name to save as");
      auto* edit = d->findChild<QLineEdit*>();
      ASSERT_TRUE(edit);
      EXPECT_EQ(edit->text().toStdU16String(), c.Proposal);
      EXPECT_EQ(edit->selectedText(), edit->text());
      EXPECT_EQ(edit->maxLength(), 255);
      if (!c.Typed) {
        // Rejecting leaves value as the proposal, and InputQuery returns false.
        d->reject();  // what Escape does
        return;
      }
      edit->setText(*c.Typed);
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isDefault()) b->click();
    });
    std::u16string value = c.Proposal;
    EXPECT_EQ(dialogs->InputQuery(u"Save HTML", u"Enter name to save as", value), c.Result);
    EXPECT_EQ(value, c.Value);
  }
}

TEST(QtDialogs, PlatformDialogsFollowTheDisplay) {
  TestApp();
  bool boxShown = false;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    boxShown = true;
    box->buttons().value(0)->click();
  });
  MakePlatformDialogs()->ShowMessage(u"C", u"T");
  EXPECT_TRUE(boxShown);

  // With no display, the same call writes MessageLines(u"T") to standard error instead of showing
  // a box.
  TNoDisplay noDisplay;
  testing::internal::CaptureStderr();
  MakePlatformDialogs()->ShowMessage(u"C", u"T");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), MessageLines(u"T"));
}

}  // namespace
