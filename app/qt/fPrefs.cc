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
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include "app/qt/ColorSelector.h"
#include "app/qt/FileNameEdit.h"
#include "app/qt/FontDialog.h"
#include "app/qt/GroupBoxStyle.h"
#include "app/qt/RadioGroup.h"
#include "platform/Dialogs.h"
#include "ui_fPrefs.h"

namespace {

QString Q(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// A small "A" with a bar under it, the glyph of the font button.
QIcon FontGlyph() {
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

const QStringList& PrefsFontFamilies() {
  static const QStringList families{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")};
  return families;
}

TfrmPrefs::TfrmPrefs(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmPrefs>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(433, 420);
  // Arial, or the first face of the list that this system has.
  QFont face = font();
  face.setFamilies(PrefsFontFamilies());
  setFont(face);
  // Every group's title in the gap of its frame line, its controls right
  // below: the groups' pixel boxes hold their controls in any style.
  auto* groupStyle = new TGroupBoxStyle(style()->name());
  groupStyle->setParent(this);
  for (QGroupBox* group : findChildren<QGroupBox*>()) group->setStyle(groupStyle);

  FontDialog1 = new TFontDialog(this);
  FontDialog1->setObjectName("FontDialog1");

  ui->rgFormat->SetItems({tr("Line Breaks"), tr("Paragraphs")}, 2);
  // The group's buttons are made after the form's tab order was set: put
  // them where the group stands, between the program settings and the
  // template settings.
  QWidget* before = ui->chkLinksInNewWindow;
  for (int i = 0; i < ui->rgFormat->Count(); ++i) {
    QWidget::setTabOrder(before, ui->rgFormat->Item(i));
    before = ui->rgFormat->Item(i);
  }
  QWidget::setTabOrder(before, ui->edtConversionMacro);
  for (std::u16string_view size : kTitleSizes) ui->cbotitleSize->addItem(Q(size));
  ui->spdbtnFont->setIcon(FontGlyph());
  ui->bbtnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ui->bbtnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  ui->bbtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));

  for (size_t i = 0; i < kPrefsControlCount; ++i)
    Controls[i] =
        findChild<QWidget*>(QString::fromLatin1(kPrefsControlNames[i].data(), qsizetype(kPrefsControlNames[i].size())));
  // Check boxes tell the logic of every change of state, from code too.
  for (size_t i = 0; i < kPrefsControlCount; ++i)
    if (auto* check = qobject_cast<QCheckBox*>(Controls[i]))
      connect(check, &QCheckBox::toggled, this, [this, i] { Logic_.CheckChanged(TPrefsControl(i)); });
  connect(ui->bbtnOK, &QPushButton::clicked, this, [this] { Logic_.OkClicked(); });
  connect(ui->bbtnCancel, &QPushButton::clicked, this, [this] { Logic_.CancelClicked(); });
  connect(ui->bbtnHelp, &QPushButton::clicked, this, [this] { Logic_.HelpClicked(); });
  connect(ui->spdbtnFont, &QToolButton::clicked, this, [this] { Logic_.FontClicked(); });
  connect(ui->edtTemplateFileName, &TFileNameEdit::FileNameChanged, this, [this] { Logic_.TemplateFileNameChanged(); });

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

  Logic_.Created();
  ui->lblVersion->setText(QLocale().toString(QUORVEL_VERSION, 'f', 3));
}

TfrmPrefs::~TfrmPrefs() = default;

void TfrmPrefs::LoadSettings() { Logic_.LoadSettings(); }
void TfrmPrefs::SaveSettings() { Logic_.SaveSettings(); }
void TfrmPrefs::ToggleColors() { Logic_.ToggleColors(); }

void TfrmPrefs::FormShow() {
  Logic_.Shown();
  ui->lblVersion->setText(QLocale().toString(QUORVEL_VERSION, 'f', 3));
}

void TfrmPrefs::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TfrmPrefs::closeEvent(QCloseEvent* event) {
  // The close box closes without saving or reloading.
  event->accept();
  emit Closed();
}

void TfrmPrefs::reject() { ui->bbtnCancel->click(); }

template <typename T>
T* TfrmPrefs::Control(TPrefsControl c) const {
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
  if (auto* combo = Control<QComboBox>(c)) combo->setEditText(q);
  if (auto* memo = Control<QPlainTextEdit>(c)) memo->setPlainText(q);
  if (auto* label = Control<QLabel>(c)) label->setText(q);
}

int TfrmPrefs::ItemIndex(TPrefsControl c) const {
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

std::u16string TfrmPrefs::PickerFolder() const { return ui->edtTemplateFileName->InitialDir().toStdU16String(); }
void TfrmPrefs::SetPickerFolder(std::u16string_view folder) { ui->edtTemplateFileName->SetInitialDir(Q(folder)); }

TFont TfrmPrefs::Font() const { return FontDialog1->Font(); }
void TfrmPrefs::SetFont(const TFont& font) { FontDialog1->SetFont(font); }

void TfrmPrefs::ChooseFont() {
  FontDialog1->SetShowApply(true);
  FontDialog1->Execute();
}

void TfrmPrefs::Close() { close(); }

void TfrmPrefs::ShowError(std::u16string_view caption, std::u16string_view text) { ::ShowError(caption, text); }
