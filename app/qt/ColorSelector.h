// A drop-down color button: shows the selected color and offers "Automatic",
// a palette of 40 colors and "More Colors..." in its popup.
#pragma once

#include <QAbstractButton>
#include <cstdint>
#include <string_view>

#include "app/ColorPalette.h"

class QFrame;
class QPushButton;

// Picks one color value (0x00BBGGRR); ColorNone stands for no color.
// "Automatic" picks the selector's automatic color, no color unless set.
class TColorSelector : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(int SelectedColor READ SelectedColor WRITE SetSelectedColor NOTIFY SelectedColorChanged)

 public:
  // The value for no color, what "Automatic" gives unless told otherwise.
  static constexpr int32_t ColorNone = kColorNone;
  static constexpr int PaletteRows = kPaletteRows;
  static constexpr int PaletteColumns = kPaletteColumns;
  // The palette's HTML color texts, row by row.
  static constexpr const std::string_view* Palette = kPalette;

  explicit TColorSelector(QWidget* parent = nullptr);

  int32_t SelectedColor() const { return SelectedColor_; }
  void SetSelectedColor(int32_t color);

  // The color "Automatic" picks, and the tool tip that says which it is.
  int32_t AutomaticColor() const { return AutomaticColor_; }
  void SetAutomaticColor(int32_t color, const QString& toolTip);

  // The popup window, a child of the selector (its buttons are found by name).
  QFrame* Popup() const { return Popup_; }
  // Shows the popup below the button.
  void ShowPopup();
  // Hides the popup and asks Qt's color dialog for any color.
  void ChooseMoreColors();

  QSize sizeHint() const override;

  // "#RRGGBB" to a color value; ColorNone for anything else.
  static int32_t ColorFromHtml(const QString& html);

 signals:
  void SelectedColorChanged(int color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildPopup();
  void Pick(int32_t color);

  int32_t SelectedColor_ = ColorNone;
  int32_t AutomaticColor_ = ColorNone;
  QFrame* Popup_ = nullptr;
  QPushButton* Automatic_ = nullptr;
};
