#include "app/fPrefs.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <array>
#include <exception>

#include "app/ColorNames.h"
#include "app/ColorSelector.h"
#include "app/FontDialog.h"
#include "common/Errors.h"
#include "engine/Config.h"
#include "platform/Dialogs.h"
#include "shell/VantrilShell.h"
#include "ui_fPrefs.h"

namespace {

QString Q(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// The format's item: line breaks for 0, paragraphs for any other value.
int FormatItem(int format) { return format >= 1 ? 1 : 0; }

// The memo keeps "\n" between lines; the settings keep CR LF.
QString MemoFromSettings(const std::u16string& text) {
  QString memo = Q(text);
  memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memo.replace(u'\r', u'\n');
  return memo;
}

std::u16string SettingsFromMemo(QString memo) {
  memo.replace(u'\n', QStringLiteral("\r\n"));
  return memo.toStdU16String();
}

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

// A color selector, the option it stands for, and that option's key.
struct TColorControl {
  TColorSelector* Selector;
  std::u16string TConfig::*Value;
  const TTextKey* Key;
};

std::array<TColorControl, 5> ColorControls(const Ui::TfrmPrefs& ui) {
  namespace Keys = SettingsKeys;
  return {{{ui.ccboBack, &TConfig::BackgroundColor, &Keys::Background},
           {ui.ccboText, &TConfig::TextColor, &Keys::Text},
           {ui.ccboLinks, &TConfig::LinkColor, &Keys::Links},
           {ui.ccboActive, &TConfig::ActiveColor, &Keys::Active},
           {ui.ccboVisited, &TConfig::VisitedColor, &Keys::Visited}}};
}

// A stored color's selector value; an empty text (no color) shows as the
// option's first-run color, not as the black that no match gives.
int32_t StoredColor(const std::u16string& text, const TTextKey& key) {
  return HtmlToColor(text.empty() ? key.Default : std::u16string_view(text));
}

}  // namespace

TfrmPrefs::TfrmPrefs(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmPrefs>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(433, 420);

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
  // At creation the title size shows "H4" with no item selected.
  ui->cbotitleSize->setCurrentIndex(-1);
  ui->cbotitleSize->setEditText(QStringLiteral("H4"));
  for (const TColorControl& c : ColorControls(*ui))
    c.Selector->SetAutomaticColor(HtmlToColor(c.Key->Default), tr("The first-run color, %1").arg(Q(c.Key->Default)));
  ui->spdbtnFont->setIcon(FontGlyph());
  ui->bbtnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ui->bbtnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  ui->bbtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));

  // Check boxes run their handler on every change of state, from code too.
  Handle(ui->chkDefaults, &QCheckBox::toggled, &TfrmPrefs::chkDefaultsClick);
  Handle(ui->chkColors, &QCheckBox::toggled, &TfrmPrefs::chkColorsClick);
  Handle(ui->chkDefaultFont, &QCheckBox::toggled, &TfrmPrefs::chkDefaultFontClick);
  Handle(ui->bbtnOK, &QPushButton::clicked, &TfrmPrefs::bbtnOKClick);
  Handle(ui->bbtnCancel, &QPushButton::clicked, &TfrmPrefs::bbtnCancelClick);
  Handle(ui->bbtnHelp, &QPushButton::clicked, &TfrmPrefs::bbtnHelpClick);
  Handle(ui->spdbtnFont, &QToolButton::clicked, &TfrmPrefs::spdbtnFontClick);
  Handle(ui->edtTemplateFileName, &TFileNameEdit::FileNameChanged, &TfrmPrefs::edtTemplateFileNameChange);

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

  Guarded([this] { FormShow(); });
}

TfrmPrefs::~TfrmPrefs() = default;

template <typename Sender, typename Signal>
void TfrmPrefs::Handle(Sender* sender, Signal signal, void (TfrmPrefs::*handler)()) {
  connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

void TfrmPrefs::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    if (!text.isEmpty() && !text.endsWith(u'.')) text += u'.';
    ShowError(u"Quorvel", text.toStdU16String());
  }
}

void TfrmPrefs::LoadSettings() {
  const TConfig& config = *AppConfig;
  ui->chkDefaults->setChecked(false);
  ui->chkColors->setChecked(config.UseColors);
  ToggleColors();

  QComboBox* titleSize = ui->cbotitleSize;
  const int match = titleSize->findText(Q(config.TitleSize), Qt::MatchFixedString);  // letter case ignored
  if (match >= 0)
    titleSize->setCurrentIndex(match);
  else if (titleSize->currentIndex() >= 0)
    titleSize->setCurrentIndex(-1);  // empties the box

  ui->chkConfirmFN->setChecked(config.ConfirmFilename);
  ui->chkHTMLLink->setChecked(config.QuorvelHyperlink);
  ui->chkFirstLineTitle->setChecked(config.FirstLineTitle);
  ui->chkPre->setChecked(config.Preformat);
  ui->chkDefaultFont->setChecked(config.DefaultFont);
  ui->chkUpper->setChecked(config.UpperCaseTags);
  ui->chkLinksInNewWindow->setChecked(config.LinksInNewWindow);

  for (const TColorControl& c : ColorControls(*ui)) c.Selector->SetSelectedColor(StoredColor(config.*c.Value, *c.Key));

  ui->rgFormat->SetItemIndex(FormatItem(config.Formatting));
  FontDialog1->SetFont(*config.Font);
  ui->edtConversionMacro->setText(Q(config.ConversionMacro));
  ui->edtTemplateFileName->SetFileName(Q(config.TemplateFileName));
  ui->edtFont->setText(Q(FontDialog1->Font().Name));
  ui->memMeta->setPlainText(MemoFromSettings(config.MetaTags));
}

void TfrmPrefs::SaveSettings() {
  TConfig& config = *AppConfig;
  config.UseColors = ui->chkColors->isChecked();
  config.TitleSize = ui->cbotitleSize->currentText().toStdU16String();
  config.ConfirmFilename = ui->chkConfirmFN->isChecked();
  config.QuorvelHyperlink = ui->chkHTMLLink->isChecked();
  config.FirstLineTitle = ui->chkFirstLineTitle->isChecked();
  config.Preformat = ui->chkPre->isChecked();
  config.DefaultFont = ui->chkDefaultFont->isChecked();
  config.UpperCaseTags = ui->chkUpper->isChecked();
  config.LinksInNewWindow = ui->chkLinksInNewWindow->isChecked();
  for (const TColorControl& c : ColorControls(*ui)) config.*c.Value = ColorToHtml(c.Selector->SelectedColor());
  config.Formatting = uint16_t(qMax(ui->rgFormat->ItemIndex(), 0));
  *config.Font = FontDialog1->Font();
  config.ConversionMacro = ui->edtConversionMacro->text().toStdU16String();
  config.TemplateFileName = ui->edtTemplateFileName->FileName().toStdU16String();
  config.MetaTags = SettingsFromMemo(ui->memMeta->toPlainText());
  config.SaveSettings();
}

void TfrmPrefs::ToggleColors() {
  const bool on = ui->chkColors->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{ui->Label1, ui->Label2, ui->Label4, ui->Label5, ui->Label6,
                                                         ui->ccboBack, ui->ccboText, ui->ccboLinks, ui->ccboActive,
                                                         ui->ccboVisited})
    control->setEnabled(on);
}

void TfrmPrefs::FormShow() {
  LoadSettings();
  chkDefaultFontClick();
  ui->edtTemplateFileName->SetInitialDir(Q(AppConfig->LastTemplateFolderUsed));
  ui->lblVersion->setText(QLocale().toString(QUORVEL_VERSION, 'f', 3));
}

void TfrmPrefs::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TfrmPrefs::closeEvent(QCloseEvent* event) {
  // The close box closes without saving or reloading.
  event->accept();
  emit Closed();
}

void TfrmPrefs::reject() { ui->bbtnCancel->click(); }

void TfrmPrefs::bbtnOKClick() {
  SaveSettings();
  close();
}

void TfrmPrefs::bbtnCancelClick() {
  LoadSettings();
  close();
}

void TfrmPrefs::bbtnHelpClick() { LaunchFile(TConfig::HelpFileName()); }

void TfrmPrefs::chkDefaultsClick() {
  // The first-run values, but for two that differ on purpose: the file name
  // is asked for and the font is 8 points. Upper-case tags, new windows for
  // links, the title size and the template file stay as they are.
  namespace Keys = SettingsKeys;
  constexpr bool kConfirmFilename = true;
  constexpr int32_t kFontSize = 8;
  ui->chkColors->setChecked(Keys::Colors.Default);
  ToggleColors();
  ui->chkConfirmFN->setChecked(kConfirmFilename);
  ui->chkHTMLLink->setChecked(Keys::QuorvelHyperlink.Default);
  ui->chkFirstLineTitle->setChecked(Keys::FirstLineTitle.Default);
  ui->chkPre->setChecked(Keys::Preformat.Default);
  ui->chkDefaultFont->setChecked(Keys::DefaultFont.Default);
  chkDefaultFontClick();
  ui->edtFont->setText(Q(Keys::Font.Default));
  TFont font = FontDialog1->Font();
  font.Name = Keys::Font.Default;
  font.Size = kFontSize;
  FontDialog1->SetFont(font);
  for (const TColorControl& c : ColorControls(*ui)) c.Selector->SetSelectedColor(HtmlToColor(c.Key->Default));
  ui->rgFormat->SetItemIndex(FormatItem(Keys::Format.Default));
  ui->edtConversionMacro->clear();
  ui->memMeta->clear();
}

void TfrmPrefs::chkColorsClick() { ToggleColors(); }

void TfrmPrefs::chkDefaultFontClick() {
  const bool own = !ui->chkDefaultFont->isChecked();
  ui->edtFont->setEnabled(own);
  ui->spdbtnFont->setEnabled(own);
}

void TfrmPrefs::spdbtnFontClick() {
  FontDialog1->SetShowApply(true);
  FontDialog1->Execute();
  ui->edtFont->setText(Q(FontDialog1->Font().Name));
}

void TfrmPrefs::edtTemplateFileNameChange() {
  // Before FormShow has set the picker's starting folder it is still empty;
  // copying it then would lose the remembered folder.
  const QString start = ui->edtTemplateFileName->InitialDir();
  if (!start.isEmpty()) AppConfig->LastTemplateFolderUsed = start.toStdU16String();
}
