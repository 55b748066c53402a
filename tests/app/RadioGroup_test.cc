/*
 * Checks that a radio group's item index follows both SetItemIndex and clicks on its buttons, and
 * that its change signal fires only when the index really changes.
 */
#include "app/qt/RadioGroup.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include "tests/app/GuiTest.h"

namespace {

TEST(RadioGroup, ItemIndexFromCodeAndClicks) {
  TestApp();
  TRadioGroup group;
  group.SetItems({"Line Breaks", "Paragraphs", "Third"}, 2);
  ASSERT_EQ(group.Count(), 3);
  // Until an index is set, no button is selected.
  EXPECT_EQ(group.ItemIndex(), -1);
  std::vector<int> signalled;
  QObject::connect(&group, &TRadioGroup::ItemIndexChanged, [&](int i) { signalled.push_back(i); });
  // The index set, and the index that results.
  const std::pair<int, int> cases[] = {{1, 1}, {0, 0}, {2, 2}, {5, -1}, {-1, -1}, {0, 0}};
  for (auto [set, result] : cases) {
    group.SetItemIndex(set);
    EXPECT_EQ(group.ItemIndex(), result) << set;
  }
  // Six sets but five signals: an index out of range (5) gives -1, and the -1 set after it changes
  // nothing, so it emits nothing.
  EXPECT_EQ(signalled, (std::vector<int>{1, 0, 2, -1, 0}));
  group.Item(1)->click();
  EXPECT_EQ(group.ItemIndex(), 1);
  // A click selects item 1 and clears the old selection, so only one button is checked at a time.
  EXPECT_FALSE(group.Item(0)->isChecked());
}

}  // namespace
