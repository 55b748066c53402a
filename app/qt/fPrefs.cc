/*
 * Builds the preferences window from the layout table kPrefsItems, one widget per item at fixed
 * pixel places, and records in Controls, indexed by TPrefsControl, the widgets the logic works
 * with. The behaviour lives in Logic_: check box toggles, the OK, Cancel, Help and font buttons
 * and edits of the template file name are passed to it, and it reads and writes the controls
 * through the accessors here, each of which finds the widget's kind by qobject_cast. Setters block
 * signals where a change made by the logic would run it again. Items are made before the style,
 * font dialog, icons and connections, and Logic_.Created runs once all of them exist.
 */
#include "app/qt/fPrefs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "app/PrefsLayout.h"
#include "app/qt/ColorSelector.h"
#include "app/qt/FileNameEdit.h"
#include "app/qt/FontDialog.h"
#include "app/qt/GroupBoxStyle.h"
#include "app/qt/RadioGroup.h"
#include "platform/Dialogs.h"

namespace {

// Turns a UTF-16 view into a QString without needing a terminator.
QString Q(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// A small "A" with a bar under it, the glyph of the font button.
QIcon FontGlyph() {
  // 16 by 16 pixels: the letter fills the top 14 rows and the bar the 2 rows below.
  QPixmap glyph(16, 16);
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  QFont font(QStringLiteral("Times New Roman"));
  font.setBold(true);
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 0, 16, 14), Qt::AlignCenter, QStringLiteral("A"));
  painter.fillRect(QRect(2, 14, 12, 2), Qt::darkBlue);
  return QIcon(glyph);
}

}  // namespace

// Built once; Qt uses the first family of the list that the system has.
const QStringList& PrefsFontFamilies() {
  static const QStringList families{Q(kPrefsFontFace), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")};
  return families;
}

TfrmPrefs::TfrmPrefs(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(kPrefsTitle));
  // The window keeps one size, since every control stands at a fixed pixel place.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kPrefsClientWidth, kPrefsClientHeight);
  // Arial, or the first face of the list that this system has.
  QFont face = font();
  // Set before the items are made; each control takes its face and size from the window.
  face.setFamilies(PrefsFontFamilies());
  face.setPointSize(kPrefsFontPoints);
  setFont(face);
  // Everything below looks controls up, so they must exist first.
  MakeItems();
  // Every group's title in the gap of its frame line, its controls right
  // below: the groups' pixel boxes hold their controls in any style.
  auto* groupStyle = new TGroupBoxStyle(style()->name());
  // One style serves all groups; as the window's child it goes when the window does.
  groupStyle->setParent(this);
  // This finds every group made by MakeItems, TRadioGroup included, as it is a QGroupBox.
  for (QGroupBox* group : findChildren<QGroupBox*>()) group->setStyle(groupStyle);

  // The font dialog is the window's child and holds the options' font until the logic reads it.
  FontDialog1 = new TFontDialog(this);
  FontDialog1->setObjectName("FontDialog1");

  auto* titleSize = Control<QComboBox>(TPrefsControl::cbotitleSize);
  // The sizes are list entries of the editable combo; any other text can still be typed.
  for (std::u16string_view size : kTitleSizes) titleSize->addItem(Q(size));
  auto* fontButton = Control<QToolButton>(TPrefsControl::spdbtnFont);
  fontButton->setIcon(FontGlyph());
  const std::pair<TPrefsControl, QStyle::StandardPixmap> icons[] = {
      {TPrefsControl::bbtnOK, QStyle::SP_DialogOkButton},
      {TPrefsControl::bbtnCancel, QStyle::SP_DialogCancelButton},
      {TPrefsControl::bbtnHelp, QStyle::SP_DialogHelpButton}};
  // Each button's icon comes from the current style's standard pixmaps.
  for (auto [button, icon] : icons) Control<QPushButton>(button)->setIcon(style()->standardIcon(icon));

  // Check boxes tell the logic of every change of state, from code too.
  for (size_t i = 0; i < kPrefsControlCount; ++i)
    if (auto* check = qobject_cast<QCheckBox*>(Controls[i]))
      connect(check, &QCheckBox::toggled, this, [this, i] { Logic_.CheckChanged(TPrefsControl(i)); });
  // Each button's clicks go to one TPrefsLogic member; the lambda below copies it with an
  // init-capture, since a structured binding cannot be captured directly before C++20.
  const std::pair<TPrefsControl, void (TPrefsLogic::*)()> clicks[] = {
      {TPrefsControl::bbtnOK, &TPrefsLogic::OkClicked},
      {TPrefsControl::bbtnCancel, &TPrefsLogic::CancelClicked},
      {TPrefsControl::bbtnHelp, &TPrefsLogic::HelpClicked},
      {TPrefsControl::spdbtnFont, &TPrefsLogic::FontClicked}};
  for (auto [button, handler] : clicks)
    connect(Control<QAbstractButton>(button), &QAbstractButton::clicked, this,
            [this, handler = handler] { (Logic_.*handler)(); });
  // SetText blocks this signal, so only the user's edits and picks reach the logic.
  connect(Control<TFileNameEdit>(TPrefsControl::edtTemplateFileName), &TFileNameEdit::FileNameChanged, this,
          [this] { Logic_.TemplateFileNameChanged(); });

  // Centers the window in the primary screen's usable area; with no screen the window stays where
  // Qt puts it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

  // Runs last, when every control is made, filled and connected.
  Logic_.Created();
}

void TfrmPrefs::MakeItems() {
  using K = TPrefsItemKind;
  // Maps item names to widgets so later items can find their group; a group must come before its
  // children in kPrefsItems, or map::at throws std::out_of_range.
  std::map<std::string_view, QWidget*> made;
  for (const TPrefsItem& item : kPrefsItems) {
    // Each item is a child of its group, placed in it.
    QWidget* parent = item.Group.empty() ? this : made.at(item.Group);
    // Table coordinates are relative to the window; subtracting the parent's offset makes them
    // relative to the parent, so an item at (18, 40) in a group at (10, 20) lands at (8, 20).
    const QRect box = QRect(item.X, item.Y, item.Width, item.Height).translated(-parent->mapTo(this, QPoint()));
    const QString text = Q(item.Text);
    QWidget* widget = nullptr;
    switch (item.Kind) {
      case K::Group: widget = new QGroupBox(text, parent); break;
      case K::RadioGroup: {
        auto* group = new TRadioGroup(parent);
        group->setTitle(text);
        widget = group;
        break;
      }
      // Radio items become buttons of their radio group parent and skip the rest of the loop, so
      // they are never named, stored in made or recorded in Controls.
      case K::Radio: static_cast<TRadioGroup*>(parent)->AddItem(text, box); continue;
      case K::Check: widget = new QCheckBox(text, parent); break;
      case K::Label: widget = new QLabel(text, parent); break;
      case K::Edit: widget = new QLineEdit(parent); break;
      case K::FileNameEdit: widget = new TFileNameEdit(parent); break;
      case K::Combo: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        widget = combo;
        break;
      }
      case K::ColorSelector: widget = new TColorSelector(parent); break;
      case K::FontButton: {
        auto* button = new QToolButton(parent);
        button->setToolTip(text);
        widget = button;
        break;
      }
      case K::Memo: {
        // Lines wrap at the memo's width; no scroll bars; Tab leaves it.
        auto* memo = new QPlainTextEdit(parent);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setTabChangesFocus(true);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        widget = memo;
        break;
      }
      case K::Button:
      case K::DefaultButton: {
        auto* button = new QPushButton(text, parent);
        // The default button is the one Enter triggers.
        button->setDefault(item.Kind == K::DefaultButton);
        widget = button;
        break;
      }
    }
    // Names come from the table, so each control can be found by its item name.
    widget->setObjectName(QString::fromLatin1(item.Name.data(), qsizetype(item.Name.size())));
    widget->setGeometry(box);
    made[item.Name] = widget;
    // Only the items PrefsControlOf maps to a control are recorded for the logic.
    if (const std::optional<TPrefsControl> control = PrefsControlOf(item)) Controls[size_t(*control)] = widget;
  }
  // The font edit shows its face in bold, in the window's face.
  QFont bold;
  // Only the bold attribute is set in this QFont, so Qt's font resolution keeps the window's
  // family and point size for the rest.
  bold.setBold(true);
  Control(TPrefsControl::edtFont)->setFont(bold);
}

TfrmPrefs::~TfrmPrefs() = default;

void TfrmPrefs::FormShow() { Logic_.Shown(); }

void TfrmPrefs::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only show events caused by the program pass; the window system's own, as on restoring from a
  // minimized state, do not rerun the logic's Shown.
  if (!event->spontaneous()) FormShow();
}

void TfrmPrefs::closeEvent(QCloseEvent* event) {
  // The close box closes without saving or reloading.
  event->accept();
  // RunPreferencesWindow connects Closed to the application's quit.
  emit Closed();
}

// Escape and every other reject act as a Cancel click, so Logic_.CancelClicked runs;
// QDialog::reject is not called, so the dialog does not hide by itself.
void TfrmPrefs::reject() { Control<QPushButton>(TPrefsControl::bbtnCancel)->click(); }

template <typename T>
T* TfrmPrefs::Control(TPrefsControl c) const {
  // Null when the control is not a T; the accessors below try kinds in turn by that.
  return qobject_cast<T*>(Control(c));
}

bool TfrmPrefs::Checked(TPrefsControl c) const { return Control<QCheckBox>(c)->isChecked(); }

void TfrmPrefs::SetChecked(TPrefsControl c, bool on) {
  // The logic runs its own handler for a change it makes.
  const QSignalBlocker quiet(Control(c));
  Control<QCheckBox>(c)->setChecked(on);
}

std::u16string TfrmPrefs::Text(TPrefsControl c) const {
  QString text;
  // Each cast tests one kind of widget; a control of none of these kinds gives an empty text.
  if (auto* edit = Control<QLineEdit>(c)) text = edit->text();
  if (auto* file = Control<TFileNameEdit>(c)) text = file->FileName();
  if (auto* combo = Control<QComboBox>(c)) text = combo->currentText();
  if (auto* memo = Control<QPlainTextEdit>(c)) text = memo->toPlainText();
  if (auto* label = Control<QLabel>(c)) text = label->text();
  return text.toStdU16String();
}

void TfrmPrefs::SetText(TPrefsControl c, std::u16string_view text) {
  const QString q = Q(text);
  if (auto* edit = Control<QLineEdit>(c)) edit->setText(q);
  if (auto* file = Control<TFileNameEdit>(c)) {
    // The logic runs its own handler for a change it makes.
    const QSignalBlocker quiet(file);
    file->SetFileName(q);
  }
  // The edit text is set, leaving the current index unchanged.
  if (auto* combo = Control<QComboBox>(c)) combo->setEditText(q);
  if (auto* memo = Control<QPlainTextEdit>(c)) memo->setPlainText(q);
  if (auto* label = Control<QLabel>(c)) label->setText(q);
}

int TfrmPrefs::ItemIndex(TPrefsControl c) const {
  // Combo boxes first; any other control is taken as a radio group.
  if (auto* combo = Control<QComboBox>(c)) return combo->currentIndex();
  return Control<TRadioGroup>(c)->ItemIndex();
}

void TfrmPrefs::SetItemIndex(TPrefsControl c, int index) {
  if (auto* combo = Control<QComboBox>(c))
    combo->setCurrentIndex(index);
  else
    Control<TRadioGroup>(c)->SetItemIndex(index);
}

int32_t TfrmPrefs::Color(TPrefsControl c) const { return Control<TColorSelector>(c)->SelectedColor(); }
void TfrmPrefs::SetColor(TPrefsControl c, int32_t color) { Control<TColorSelector>(c)->SetSelectedColor(color); }
void TfrmPrefs::SetAutomaticColor(TPrefsControl c, int32_t color, std::u16string_view toolTip) {
  Control<TColorSelector>(c)->SetAutomaticColor(color, Q(toolTip));
}

void TfrmPrefs::SetEnabled(TPrefsControl c, bool on) { Control(c)->setEnabled(on); }

std::u16string TfrmPrefs::LocaleNumber(std::u16string_view number) const {
  // The text is read in the C locale and written in the user's locale with three decimals, so
  // "1.5" becomes "1,500" in a German locale; text that cannot be read becomes "0.000".
  return QLocale().toString(Q(number).toDouble(), 'f', 3).toStdU16String();
}

std::u16string TfrmPrefs::PickerFolder() const {
  // The picker's starting folder is kept by the template file name edit itself.
  return Control<TFileNameEdit>(TPrefsControl::edtTemplateFileName)->InitialDir().toStdU16String();
}
void TfrmPrefs::SetPickerFolder(std::u16string_view folder) {
  Control<TFileNameEdit>(TPrefsControl::edtTemplateFileName)->SetInitialDir(Q(folder));
}

// The font stays in the dialog until the logic takes it from here.
TFont TfrmPrefs::Font() const { return FontDialog1->Font(); }
void TfrmPrefs::SetFont(const TFont& font) { FontDialog1->SetFont(font); }

void TfrmPrefs::ChooseFont() {
  // OK or Apply changes the dialog's font; the logic reads the result back through Font().
  FontDialog1->SetShowApply(true);
  FontDialog1->Execute();
}

// close() sends a close event, and so Closed.
void TfrmPrefs::Close() { close(); }

// Passes on to the free ShowError of platform/Dialogs.h.
void TfrmPrefs::ShowError(std::u16string_view caption, std::u16string_view text) { ::ShowError(caption, text); }
