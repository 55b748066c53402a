// The preferences window's controls measured with the metrics of the style
// that draws them: every text fits inside its control, and every control
// lies inside its group's frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>

#include "app/qt/fPrefs.h"
#include "tests/app/GuiTest.h"

namespace {

// The option a widget's own painting fills, through its protected
// initStyleOption.
template <typename Option, typename Widget>
Option StyleOption(const Widget* widget) {
  struct Access : Widget {
    using Widget::initStyleOption;
  };
  Option option;
  (widget->*&Access::initStyleOption)(&option);
  return option;
}

// A control as a fault names it: its object name, else its parent's and its
// text or class.
QString Name(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName();
  const QString parent = w->parentWidget() ? Name(w->parentWidget()) + "/" : QString();
  if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
    return parent + '"' + button->text() + '"';
  return parent + w->metaObject()->className();
}

// "x,y WxH".
QString Text(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The room a one-line text takes, as the styles draw it ("&" marks no width).
QSize TextSize(const QFontMetrics& fm, const QString& text) { return fm.size(Qt::TextShowMnemonic, text); }

// What the walk finds clipped, one line for each fault.
class TClipping {
 public:
  explicit TClipping(const QWidget* window) {
    for (const QWidget* w : window->findChildren<QWidget*>()) {
      if (w->isWindow() || !w->isVisibleTo(window)) continue;
      Placement(w);
      Contents(w);
    }
  }
  QStringList Faults;

 private:
  void Fits(const QWidget* w, const char* what, QSize need, const QRect& room) {
    if (need.width() > room.width() || need.height() > room.height())
      Faults << QString("%1: %2 needs %3x%4 but has %5x%6")
                    .arg(Name(w), what)
                    .arg(need.width())
                    .arg(need.height())
                    .arg(room.width())
                    .arg(room.height());
  }
  void Inside(const QWidget* w, const char* what, const QRect& r, const QRect& room, const QString& roomName) {
    if (room.contains(r)) return;
    QStringList by;
    if (r.left() < room.left()) by << QString("%1 px on the left").arg(room.left() - r.left());
    if (r.top() < room.top()) by << QString("%1 px at the top").arg(room.top() - r.top());
    if (r.right() > room.right()) by << QString("%1 px on the right").arg(r.right() - room.right());
    if (r.bottom() > room.bottom()) by << QString("%1 px at the bottom").arg(r.bottom() - room.bottom());
    Faults << QString("%1: %2 (%3) sticks out of %4 (%5) by %6")
                  .arg(Name(w), what, Text(r), roomName, Text(room), by.join(", "));
  }

  // Inside the parent: a group's contents, or any other parent's rectangle.
  void Placement(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (auto* group = qobject_cast<const QGroupBox*>(parent)) {
      const auto option = StyleOption<QStyleOptionGroupBox>(group);
      Inside(w, "the control", w->geometry(),
             group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group),
             Name(group) + "'s contents");
    } else {
      Inside(w, "the control", w->geometry(), parent->rect(), Name(parent));
    }
  }

  // The control's text (or icon) inside the room its style draws it in.
  void Contents(const QWidget* w) {
    const QStyle* style = w->style();
    const QFontMetrics fm = w->fontMetrics();
    if (auto* box = qobject_cast<const QCheckBox*>(w)) {
      const auto option = StyleOption<QStyleOptionButton>(box);
      Fits(w, "its text", TextSize(fm, box->text()), style->subElementRect(QStyle::SE_CheckBoxContents, &option, w));
      Inside(w, "its indicator", style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, w), w->rect(), "the box");
    } else if (auto* radio = qobject_cast<const QRadioButton*>(w)) {
      const auto option = StyleOption<QStyleOptionButton>(radio);
      Fits(w, "its text", TextSize(fm, radio->text()),
           style->subElementRect(QStyle::SE_RadioButtonContents, &option, w));
      Inside(w, "its indicator", style->subElementRect(QStyle::SE_RadioButtonIndicator, &option, w), w->rect(),
             "the button");
    } else if (auto* push = qobject_cast<const QPushButton*>(w)) {
      const auto option = StyleOption<QStyleOptionButton>(push);
      QSize need = TextSize(fm, push->text());
      // The gap between icon and text is the one QPushButton leaves.
      if (!push->icon().isNull())
        need = QSize(need.width() + option.iconSize.width() + 4, std::max(need.height(), option.iconSize.height()));
      Fits(w, "its icon and text", need, style->subElementRect(QStyle::SE_PushButtonContents, &option, w));
    } else if (auto* tool = qobject_cast<const QToolButton*>(w)) {
      const auto option = StyleOption<QStyleOptionToolButton>(tool);
      const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, w);
      const QRect room = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, w)
                             .adjusted(frame, frame, -frame, -frame);
      if (tool->icon().isNull())
        Fits(w, "its text", TextSize(fm, tool->text()), room);
      else
        Fits(w, "its icon", option.iconSize, room);
    } else if (auto* label = qobject_cast<const QLabel*>(w)) {
      Fits(w, "its text", TextSize(fm, label->text()), label->contentsRect());
    } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
      const auto option = StyleOption<QStyleOptionFrame>(edit);
      Fits(w, "a line of text", QSize(0, fm.height()),
           style->subElementRect(QStyle::SE_LineEditContents, &option, w).marginsRemoved(edit->textMargins()));
    } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
      const auto option = StyleOption<QStyleOptionComboBox>(combo);
      int widest = 0;
      for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
      Fits(w, "its longest item", QSize(widest, fm.height()),
           style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w));
    } else if (auto* memo = qobject_cast<const QPlainTextEdit*>(w)) {
      Fits(w, "a line of text", QSize(0, fm.height()), memo->viewport()->geometry());
    }
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
      const auto option = StyleOption<QStyleOptionGroupBox>(group);
      const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
      Fits(w, "its title", TextSize(option.fontMetrics, group->title()), title);
      Inside(w, "its title", title, w->rect(), "the group");
    }
  }
};

// Sets the application's style for its lifetime; an empty key keeps the
// one the platform chose.
class TApplicationStyle {
 public:
  explicit TApplicationStyle(const char* key) {
    TestApp();
    Before_ = QApplication::style()->name();
    if (*key) {
      EXPECT_TRUE(QApplication::setStyle(QString::fromLatin1(key))) << key;
    }
  }
  ~TApplicationStyle() { QApplication::setStyle(Before_); }

 private:
  QString Before_;
};

// The style the platform gives the program, and each that a user may pick.
class PrefsLayout : public testing::TestWithParam<const char*> {};

TEST_P(PrefsLayout, RegressionNoControlIsClippedOrCrossesItsGroupsFrame) {
  const TApplicationStyle style(GetParam());
  // Every control shown and filled.
  TProgramFolder folder("Colors=1\nDefaultFont=0\nFont=Arial\n", "<meta name=\"author\" content=\"Ann\">\r\n");
  // The window as made, in the face it chose, then in each face of its
  // list that this system has.
  QStringList faces{QString()};
  for (const QString& family : PrefsFontFamilies())
    if (QFontDatabase::hasFamily(family)) faces << family;
  for (const QString& family : faces) {
    TfrmPrefs form;
    if (!family.isEmpty()) {
      QFont face = form.font();
      face.setFamilies({family});
      form.setFont(face);
    }
    form.show();
    QCoreApplication::processEvents();
    const TClipping clipping(&form);
    EXPECT_TRUE(clipping.Faults.isEmpty()) << "on " << QGuiApplication::platformName().toStdString() << " in the style "
                                           << QApplication::style()->name().toStdString() << " with the font "
                                           << QFontInfo(form.font()).family().toStdString() << ":\n"
                                           << clipping.Faults.join('\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, PrefsLayout, testing::Values("", "Fusion", "Windows"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param ? info.param : "PlatformDefault");
                         });

}  // namespace
