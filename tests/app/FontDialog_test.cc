/*
 * Checks the font dialog on a starting font: what it shows, the size range, and how OK, Apply and
 * Cancel decide the result. Each case queues its WhenModal handler before Execute, because Execute
 * blocks until the dialog closes.
 */
#include "app/qt/FontDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

#include "tests/app/GuiTest.h"

namespace {

// Underline and strike-out but not bold or italic, so the style box should read "Regular"; the
// color should come through untouched.
TFont Start() {
  TFont font;
  font.Name = u"Start Face";
  font.Size = 9;
  font.Style = fsUnderline | fsStrikeOut;
  font.Color = 0x123456;
  return font;
}

// Sets face "New Face", bold and 12 points, then runs finish on the dialog.
void Choose(TFontDialog* d, const std::function<void(TFontDialog*)>& finish) {
  ASSERT_TRUE(d);
  Child<QFontComboBox>(d, "cboFace")->setEditText("New Face");
  // The style is picked by its text, "Bold", not by a fixed index.
  Child<QComboBox>(d, "cboStyle")->setCurrentIndex(Child<QComboBox>(d, "cboStyle")->findText("Bold"));
  Child<QSpinBox>(d, "spnSize")->setValue(12);
  finish(d);
}

TEST(FontDialog, ShowsTheFontAndOffersSizesFromOnePoint) {
  TestApp();
  TFontDialog dialog;
  dialog.SetFont(Start());
  WhenModal<TFontDialog>([](TFontDialog* d) {
    EXPECT_EQ(Child<QFontComboBox>(d, "cboFace")->currentText(), "Start Face");
    EXPECT_EQ(Child<QComboBox>(d, "cboStyle")->currentText(), "Regular");
    EXPECT_EQ(Child<QSpinBox>(d, "spnSize")->value(), 9);
    EXPECT_EQ(Child<QSpinBox>(d, "spnSize")->minimum(), 1);
    // The size has no upper limit short of the largest int.
    EXPECT_EQ(Child<QSpinBox>(d, "spnSize")->maximum(), std::numeric_limits<int>::max());
    // Without SetShowApply the Apply button stays hidden.
    EXPECT_FALSE(Child<QPushButton>(d, "btnApply")->isVisible());
    d->reject();
  });
  // A rejected dialog makes Execute return false.
  EXPECT_FALSE(dialog.Execute());
}

TEST(FontDialog, OkApplyAndCancel) {
  TestApp();
  TFont chosen = Start();
  chosen.Name = u"New Face";
  chosen.Size = 12;
  chosen.Style = fsBold | fsUnderline | fsStrikeOut;  // underline, strike-out and color stay
  struct TCase {
    const char* Name;
    std::function<void(TFontDialog*)> Finish;
    bool Result;
    TFont Font;
  };
  // After Apply, Cancel still returns false but keeps the applied font; the size of 40 set after
  // Apply is dropped.
  const TCase cases[] = {
      {"ok", [](TFontDialog* d) { Child<QPushButton>(d, "btnOK")->click(); }, true, chosen},
      {"cancel", [](TFontDialog* d) { Child<QPushButton>(d, "btnCancel")->click(); }, false, Start()},
      {"apply then cancel",
       [](TFontDialog* d) {
         Child<QPushButton>(d, "btnApply")->click();
         EXPECT_TRUE(d->isVisible());
         Child<QSpinBox>(d, "spnSize")->setValue(40);
         Child<QPushButton>(d, "btnCancel")->click();
       },
       false, chosen},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFontDialog dialog;
    dialog.SetFont(Start());
    dialog.SetShowApply(true);
    // Every case makes the same choice, and only the way it finishes differs.
    WhenModal<TFontDialog>([&](TFontDialog* d) { Choose(d, c.Finish); });
    EXPECT_EQ(dialog.Execute(), c.Result);
    EXPECT_EQ(dialog.Font(), c.Font);
  }
}

TEST(FontDialog, EmptyFaceKeepsTheOldOne) {
  TestApp();
  TFontDialog dialog;
  dialog.SetFont(Start());
  WhenModal<TFontDialog>([](TFontDialog* d) {
    // A face name of nothing but spaces counts as empty.
    Child<QFontComboBox>(d, "cboFace")->setEditText("  ");
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Font().Name, u"Start Face");
}

}  // namespace
