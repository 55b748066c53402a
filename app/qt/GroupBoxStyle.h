// The group boxes' look in the preferences window, whose controls stand at
// fixed pixel places.
#pragma once

#include <QProxyStyle>

// The application's style, but a group box's title sits in the gap of its
// top frame line and its contents start right below the title, inside a
// thin frame: a group of fixed size then holds its controls, where styles
// that put the title above the frame and pad it would push the frame into
// them. Checkable group boxes keep the style's own look.
class TGroupBoxStyle : public QProxyStyle {
 public:
  // baseKey: the name of the style to draw everything else in.
  explicit TGroupBoxStyle(const QString& baseKey);

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};
