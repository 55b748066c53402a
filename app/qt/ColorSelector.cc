/*
 * Holds one color value in the 0x00BBGGRR layout and shows it as a swatch in a combo-box-like
 * button, with a popup frame built once in the constructor. A click, F4 or Alt+Down/Up calls
 * ShowPopup, which puts the frame below the button, or above it when the screen has no room below.
 * Every pick (Automatic, a palette cell or the color dialog) ends in SetSelectedColor, which
 * repaints and emits SelectedColorChanged only when the value really changes.
 */
#include "app/qt/ColorSelector.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A color value's QColor; invalid for no color or a system color.
QColor ToQColor(int32_t color) {
  // Negative values such as ColorNone, and anything above 24 bits, give an invalid QColor, which
  // callers treat as no color; 0x0000FF, for example, gives red 255, green 0, blue 0.
  if (color < 0 || color > 0xFFFFFF) return QColor();
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The inverse of ToQColor; alpha is dropped, so the result always lies in 0..0xFFFFFF.
int32_t FromQColor(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

// Fills rect with the color, or leaves it white and crossed out for no color.
void PaintSwatch(QPainter& painter, const QRect& rect, int32_t color, bool enabled) {
  const QColor fill = ToQColor(color);
  // Pen and brush are restored afterwards, so the caller's painter is left as it was.
  painter.save();
  painter.setPen(enabled ? Qt::black : Qt::gray);
  painter.setBrush(fill.isValid() ? fill : QColor(Qt::white));
  // Shrunk by one pixel at the right and bottom, so the outline stays inside rect.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  // The diagonal marks an invalid color, that is, no color or a system color.
  if (!fill.isValid()) painter.drawLine(rect.bottomLeft(), rect.topRight());
  painter.restore();
}

}  // namespace

TColorSelector::TColorSelector(QWidget* parent) : QAbstractButton(parent) {
  // StrongFocus lets the button take focus by Tab and by click, which keyPressEvent needs for its
  // opening keys.
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The popup exists for the selector's whole life and stays hidden until ShowPopup.
  BuildPopup();
  connect(this, &QAbstractButton::clicked, this, &TColorSelector::ShowPopup);
}

int32_t TColorSelector::ColorFromHtml(const QString& html) { return PaletteColor(html.toStdString()); }

void TColorSelector::SetSelectedColor(int32_t color) {
  // Picking the current color again repaints nothing and emits no signal.
  if (color == SelectedColor_) return;
  SelectedColor_ = color;
  update();
  emit SelectedColorChanged(color);
}

// The selected color is left alone; only what a later click on Automatic picks changes.
void TColorSelector::SetAutomaticColor(int32_t color, const QString& toolTip) {
  AutomaticColor_ = color;
  Automatic_->setToolTip(toolTip);
}

void TColorSelector::BuildPopup() {
  // Qt::Popup makes the frame a top-level window that hides when the user clicks elsewhere; the
  // selector owns it as its parent.
  Popup_ = new QFrame(this, Qt::Popup);
  Popup_->setObjectName("ColorPopup");
  Popup_->setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(Popup_);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  Automatic_ = new QPushButton(tr("Automatic"), Popup_);
  Automatic_->setObjectName("btnAutomatic");
  Automatic_->setToolTip(tr("No color"));
  // The lambda reads AutomaticColor_ at click time, so later SetAutomaticColor calls need no
  // rebuild.
  connect(Automatic_, &QPushButton::clicked, this, [this] { Pick(AutomaticColor_); });
  column->addWidget(Automatic_);

  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  // Cells go row by row: index i lands in row i / PaletteColumns, column i % PaletteColumns; with
  // 8 columns, i = 10 would be row 1, column 2.
  for (int i = 0; i < PaletteRows * PaletteColumns; ++i) {
    const QString html = QString::fromLatin1(Palette[i].data(), qsizetype(Palette[i].size()));
    const int32_t color = ColorFromHtml(html);
    auto* cell = new QToolButton(Popup_);
    // The name is the color text without its first character, which lets each cell be found by
    // name.
    cell->setObjectName("color" + html.mid(1));
    cell->setToolTip(html);
    cell->setAutoRaise(true);
    cell->setFixedSize(18, 18);
    // Each swatch is painted once into the cell's icon; a text ColorFromHtml cannot read yields
    // ColorNone and so a crossed-out swatch.
    QPixmap swatch(12, 12);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    PaintSwatch(painter, swatch.rect(), color, true);
    painter.end();
    cell->setIcon(swatch);
    cell->setIconSize(swatch.size());
    // Each cell's lambda holds its own color by value.
    connect(cell, &QToolButton::clicked, this, [this, color] { Pick(color); });
    grid->addWidget(cell, i / PaletteColumns, i % PaletteColumns);
  }
  column->addLayout(grid);

  auto* more = new QPushButton(tr("More Colors..."), Popup_);
  more->setObjectName("btnMoreColors");
  connect(more, &QPushButton::clicked, this, &TColorSelector::ChooseMoreColors);
  column->addWidget(more);
}

void TColorSelector::Pick(int32_t color) {
  // The popup closes on every pick, even when the color stays the same.
  Popup_->hide();
  SetSelectedColor(color);
}

void TColorSelector::ShowPopup() {
  // A click while the popup is open does nothing more.
  if (Popup_->isVisible()) return;
  // The frame is sized first, so its width and height are current for the placement below.
  Popup_->adjustSize();
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    // When the popup's bottom would pass the usable screen, it flips up so that its bottom meets
    // the button's top.
    if (at.y() + Popup_->height() > room.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - Popup_->height());
    // Keeps the popup's right edge on screen; the qMax keeps the upper bound at least the lower
    // one, so a popup wider than the screen is pinned to its left edge.
    at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - Popup_->width())));
  }
  Popup_->move(at);
  Popup_->show();
}

void TColorSelector::ChooseMoreColors() {
  Popup_->hide();
  // The dialog starts at the selected color, or at white when there is none.
  const QColor start = ToQColor(SelectedColor_);
  QColorDialog dialog(start.isValid() ? start : QColor(Qt::white), this);
  // Cancel leaves the selection as it was.
  if (dialog.exec() == QDialog::Accepted) SetSelectedColor(FromQColor(dialog.selectedColor()));
}

QSize TColorSelector::sizeHint() const {
  QStyleOptionComboBox option;
  option.initFrom(this);
  // Height is the font's line height plus 6 and width four times that, so a line height of 14 asks
  // for 80 by 20 before the style adds frame and arrow.
  const int h = fontMetrics().height() + 6;
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(4 * h, h), this);
}

void TColorSelector::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = false;
  option.frame = true;
  // The button looks pressed while the mouse holds it or while its popup is open.
  if (isDown() || Popup_->isVisible()) option.state |= QStyle::State_On | QStyle::State_Sunken;
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // The swatch sits inset 2 pixels at the sides and 3 at top and bottom of the style's edit field.
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).adjusted(2, 3, -2, -3);
  PaintSwatch(painter, field, SelectedColor_, isEnabled());
}

void TColorSelector::keyPressEvent(QKeyEvent* event) {
  // F4, Alt+Down and Alt+Up open the popup as they do in a combo box; every other key gets the
  // button's normal handling.
  const bool opens = event->key() == Qt::Key_F4 || ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
                                                    (event->modifiers() & Qt::AltModifier));
  if (opens) {
    ShowPopup();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}
