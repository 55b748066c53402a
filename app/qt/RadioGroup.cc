/*
 * Keeps its radio buttons in a QButtonGroup in which each button's id is its index, so ItemIndex
 * is simply the checked id. Buttons come either from SetItems, which lays them out in a grid, or
 * from AddItem, which places one at a given rectangle. ItemIndexChanged fires when a button
 * becomes checked, or when SetItemIndex clears the selection.
 */
#include "app/qt/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), Buttons_(new QButtonGroup(this)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 2, 8, 4);
  // idToggled fires for the button going off and for the one going on; only the latter passes, so
  // one signal goes out per change.
  connect(Buttons_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) emit ItemIndexChanged(id);
  });
}

void TRadioGroup::SetItems(const QStringList& items, int columns) {
  // Deleted buttons leave the group, so the new items' ids start again at 0.
  for (QAbstractButton* old : Buttons_->buttons()) delete old;
  auto* grid = static_cast<QGridLayout*>(layout());
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    Buttons_->addButton(button, i);
    // Row by row: with 2 columns, the fifth item (i = 4) goes to row 2, column 0.
    grid->addWidget(button, i / columns, i % columns);
  }
}

QRadioButton* TRadioGroup::AddItem(const QString& text, const QRect& geometry) {
  auto* button = new QRadioButton(text, this);
  // The id is the count before adding, so the buttons are numbered 0, 1, 2 in the order they are
  // added.
  Buttons_->addButton(button, Count());
  // The geometry is in the group's coordinates; the button is not put in the grid, which therefore
  // leaves it where it is placed.
  button->setGeometry(geometry);
  return button;
}

int TRadioGroup::Count() const { return int(Buttons_->buttons().size()); }
QRadioButton* TRadioGroup::Item(int index) const { return qobject_cast<QRadioButton*>(Buttons_->button(index)); }

// -1 while no button is checked.
int TRadioGroup::ItemIndex() const { return Buttons_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = Buttons_->button(index)) {
    button->setChecked(true);
    return;
  }
  if (QAbstractButton* checked = Buttons_->checkedButton()) {
    // An exclusive group keeps one button checked; lift that for a moment.
    Buttons_->setExclusive(false);
    checked->setChecked(false);
    Buttons_->setExclusive(true);
    // Unchecking emits only an off toggle, which the constructor's filter drops, so the change is
    // announced here; with nothing checked before, no signal goes out.
    emit ItemIndexChanged(-1);
  }
}
