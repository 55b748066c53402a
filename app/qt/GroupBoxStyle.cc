#include "app/qt/GroupBoxStyle.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {

// The etched frame line's width, and the title's distance from the group's
// left edge and the gap on either side of its text.
constexpr int kFrameWidth = 2;
constexpr int kTitleIndent = 6;
constexpr int kTitleGap = 2;

// The group box to draw with a title in the frame line: any but a checkable one.
const QStyleOptionGroupBox* PlainGroupBox(QStyle::ComplexControl control, const QStyleOptionComplex* option) {
  if (control != QStyle::CC_GroupBox) return nullptr;
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  return box && !(box->subControls & QStyle::SC_GroupBoxCheckBox) ? box : nullptr;
}

// The title's room: its text's height, at the top left.
QRect TitleRect(const QStyleOptionGroupBox& box) {
  if (box.text.isEmpty()) return QRect(box.rect.topLeft(), QSize(0, 0));
  const QSize text = box.fontMetrics.size(Qt::TextShowMnemonic, box.text);
  const QRect title(box.rect.left() + kTitleIndent, box.rect.top(), text.width() + 2 * kTitleGap, text.height());
  return QStyle::visualRect(box.direction, box.rect, title);
}

// The frame, its top line through the middle of the title.
QRect FrameRect(const QStyleOptionGroupBox& box) { return box.rect.adjusted(0, TitleRect(box).height() / 2, 0, 0); }

QRect ContentsRect(const QStyleOptionGroupBox& box) {
  const int top = std::max(TitleRect(box).height(), kFrameWidth);
  return box.rect.adjusted(kFrameWidth, top, -kFrameWidth, -kFrameWidth);
}

}  // namespace

TGroupBoxStyle::TGroupBoxStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

QRect TGroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                     const QWidget* widget) const {
  const QStyleOptionGroupBox* box = PlainGroupBox(control, option);
  if (!box) return QProxyStyle::subControlRect(control, option, part, widget);
  switch (part) {
    case SC_GroupBoxLabel: return TitleRect(*box);
    case SC_GroupBoxFrame: return FrameRect(*box);
    case SC_GroupBoxContents: return ContentsRect(*box);
    default: return QProxyStyle::subControlRect(control, option, part, widget);
  }
}

void TGroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const {
  const QStyleOptionGroupBox* box = PlainGroupBox(control, option);
  if (!box) return QProxyStyle::drawComplexControl(control, option, painter, widget);
  const QRect title = TitleRect(*box);
  if (box->subControls & SC_GroupBoxFrame) {
    painter->save();
    // The frame line breaks off around the title.
    painter->setClipRegion(QRegion(box->rect).subtracted(title));
    if (box->features & QStyleOptionFrame::Flat) {
      const int y = FrameRect(*box).top();
      qDrawShadeLine(painter, box->rect.left(), y, box->rect.right(), y, box->palette, true, 1, 0);
    } else {
      qDrawShadeRect(painter, FrameRect(*box), box->palette, true, 1, 0);
    }
    painter->restore();
  }
  if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget)) flags |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, title, flags, box->palette, box->state & State_Enabled, box->text,
                          QPalette::WindowText);
  }
}
