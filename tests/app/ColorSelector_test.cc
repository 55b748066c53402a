/*
 * Drives the color selector's popup in the offscreen application. It checks the layout of the
 * palette, picking by click, opening by key and closing with Escape, the automatic button, the
 * color dialog, and reading colors from HTML text. Modal dialogs are answered through WhenModal,
 * which must be set up before the call that opens them.
 */
#include "app/qt/ColorSelector.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include "tests/app/GuiTest.h"

namespace {

TEST(ColorSelector, PaletteInFiveRowsOfEightWithTheirTexts) {
  TestApp();
  TColorSelector selector;
  const QList<QToolButton*> cells = selector.Popup()->findChildren<QToolButton*>();
  ASSERT_EQ(cells.size(), 40);
  // The test relies on findChildren returning the cells in palette order, so the tool tip at index
  // i matches Palette[i].
  for (int i = 0; i < 40; ++i) EXPECT_EQ(cells[i]->toolTip().toStdString(), TColorSelector::Palette[i]) << i;
  EXPECT_EQ(TColorSelector::Palette[8], "#800000");   // second row
  EXPECT_EQ(TColorSelector::Palette[39], "#FFFFFF");  // last
  EXPECT_TRUE(Child<QPushButton>(selector.Popup(), "btnAutomatic"));
  EXPECT_EQ(Child<QPushButton>(selector.Popup(), "btnMoreColors")->text(), "More Colors...");
}

TEST(ColorSelector, PickingGivesColorValues) {
  TestApp();
  // The palette's HTML text and the value (0x00BBGGRR) a click selects.
  const std::pair<const char*, int32_t> cases[] = {{"#000000", 0x000000},
                                                   {"#FF6600", 0x0066FF},
                                                   {"#0000FF", 0xFF0000},
                                                   {"#333335", 0x353333},
                                                   {"#FFFFFF", 0xFFFFFF}};
  for (auto [html, value] : cases) {
    TColorSelector selector;
    int signalled = -1;
    QObject::connect(&selector, &TColorSelector::SelectedColorChanged, [&](int c) { signalled = c; });
    selector.ShowPopup();
    EXPECT_TRUE(selector.Popup()->isVisible());
    // A cell is named "color" plus its text without the '#', e.g. "colorFF6600".
    Child<QToolButton>(selector.Popup(), (std::string("color") + (html + 1)).c_str())->click();
    EXPECT_EQ(selector.SelectedColor(), value) << html;
    EXPECT_EQ(signalled, value) << html;
    // A pick also closes the popup again.
    EXPECT_FALSE(selector.Popup()->isVisible());
  }
}

TEST(ColorSelector, KeysOpenAndEscapeClosesWithoutAChoice) {
  TestApp();
  TColorSelector selector;
  selector.SetSelectedColor(0x00FF00);
  const std::pair<int, Qt::KeyboardModifiers> openers[] = {
      {Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}, {Qt::Key_Space, Qt::NoModifier}};
  for (auto [key, modifiers] : openers) {
    // Space carries the text " "; the other keys carry none.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? " " : "");
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, key == Qt::Key_Space ? " " : "");
    QCoreApplication::sendEvent(&selector, &press);
    QCoreApplication::sendEvent(&selector, &release);
    EXPECT_TRUE(selector.Popup()->isVisible()) << key;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes to the popup, which holds the keyboard while it is open.
    QCoreApplication::sendEvent(selector.Popup(), &escape);
    EXPECT_FALSE(selector.Popup()->isVisible()) << key;
  }
  // Neither opening nor Escape changed the color set at the start.
  EXPECT_EQ(selector.SelectedColor(), 0x00FF00);
}

TEST(ColorSelector, AutomaticGivesNoColorOrTheOneItWasTold) {
  TestApp();
  TColorSelector selector;
  selector.SetSelectedColor(0x123456);
  // The popup does not have to be shown for the button's click to act.
  Child<QPushButton>(selector.Popup(), "btnAutomatic")->click();
  // With no automatic color given, Automatic gives ColorNone.
  EXPECT_EQ(selector.SelectedColor(), TColorSelector::ColorNone);

  // One told its automatic color gives that, and names it in the tool tip.
  selector.SetAutomaticColor(0xFFFFFF, "White");
  Child<QPushButton>(selector.Popup(), "btnAutomatic")->click();
  EXPECT_EQ(selector.SelectedColor(), 0xFFFFFF);
  EXPECT_EQ(Child<QPushButton>(selector.Popup(), "btnAutomatic")->toolTip(), "White");
}

TEST(ColorSelector, MoreColorsAsksTheColorDialog) {
  TestApp();
  TColorSelector selector;
  selector.SetSelectedColor(0x0000FF);  // red
  // The handler is queued first because the click below blocks in the dialog's own loop until the
  // dialog closes. The value 0x0000FF must show up as QColor(255, 0, 0).
  WhenModal<QColorDialog>([](QColorDialog* d) {
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentColor(), QColor(255, 0, 0));
    d->setCurrentColor(QColor(0x12, 0x34, 0x56));
    d->accept();
  });
  Child<QPushButton>(selector.Popup(), "btnMoreColors")->click();
  // RGB 12 34 56 is stored as 0x563412.
  EXPECT_EQ(selector.SelectedColor(), 0x563412);

  WhenModal<QColorDialog>([](QColorDialog* d) {
    d->setCurrentColor(Qt::green);
    // Rejecting the dialog keeps the earlier choice, whatever the dialog showed.
    d->reject();
  });
  selector.ChooseMoreColors();
  EXPECT_EQ(selector.SelectedColor(), 0x563412);
}

TEST(ColorSelector, ColorFromHtml) {
  // Lowercase hex is read, but a missing '#', five digits or a non-hex digit give ColorNone. This
  // static call needs no application object.
  const std::pair<const char*, int32_t> cases[] = {{"#123456", 0x563412},
                                                   {"#abcdef", 0xEFCDAB},
                                                   {"123456", TColorSelector::ColorNone},
                                                   {"#12345", TColorSelector::ColorNone},
                                                   {"#12345G", TColorSelector::ColorNone},
                                                   {"", TColorSelector::ColorNone}};
  for (auto [html, value] : cases) EXPECT_EQ(TColorSelector::ColorFromHtml(html), value) << html;
}

}  // namespace
