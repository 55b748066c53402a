// A titled group of radio buttons in columns, of which one (or none) is
// the selected item.
#pragma once

#include <QGroupBox>
#include <QRect>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// The selected item's index (-1 for none), set from code or by the user.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex NOTIFY ItemIndexChanged)

 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  // Replaces the items, laid out row by row in the given number of columns.
  void SetItems(const QStringList& items, int columns);
  // Adds an item at a place of its own in the group.
  QRadioButton* AddItem(const QString& text, const QRect& geometry);
  int Count() const;
  QRadioButton* Item(int index) const;

  int ItemIndex() const;
  // An index outside the items selects none.
  void SetItemIndex(int index);

 signals:
  void ItemIndexChanged(int index);

 private:
  QButtonGroup* Buttons_;
};
