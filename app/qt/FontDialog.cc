/*
 * Edits a font that lives in Font_: Execute copies Font_ into the face combo, style combo and size
 * spin box, then runs the dialog modally. OK and Apply call TakeChoice to write the controls back
 * into Font_; Cancel only closes, so Font_ keeps whatever the last Apply wrote. Every change of a
 * control redraws the sample label. Of the style bits, only bold and italic are edited; the rest
 * survive TakeChoice.
 */
#include "app/qt/FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace {

// The style choices, by the style bits they stand for.
struct TStyleChoice {
  const char* Caption;
  uint8_t Bits;
};
// Each entry's item data is its bit value, which ShowFont finds with findData and TakeChoice reads
// back.
constexpr TStyleChoice kStyles[] = {
    {"Regular", 0}, {"Italic", fsItalic}, {"Bold", fsBold}, {"Bold Italic", fsBold | fsItalic}};
constexpr uint8_t kStyleBits = fsBold | fsItalic;

}  // namespace

TFontDialog::TFontDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Font"));
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Face_ = new QFontComboBox(this);
  Face_->setObjectName("cboFace");
  // Editable, so that a face this system lacks still shows and stays chosen.
  Face_->setEditable(true);
  // A typed face is not added to the list, only kept as the edit text.
  Face_->setInsertPolicy(QComboBox::NoInsert);
  Style_ = new QComboBox(this);
  Style_->setObjectName("cboStyle");
  for (const TStyleChoice& choice : kStyles) Style_->addItem(tr(choice.Caption), int(choice.Bits));
  Size_ = new QSpinBox(this);
  Size_->setObjectName("spnSize");
  // Any positive size is accepted; 1 is the lowest.
  Size_->setRange(1, std::numeric_limits<int>::max());
  Size_->setSuffix(tr(" pt"));
  form->addRow(tr("&Font:"), Face_);
  form->addRow(tr("Font st&yle:"), Style_);
  form->addRow(tr("&Size:"), Size_);
  column->addLayout(form);

  Sample_ = new QLabel(tr("AaBbYyZz"), this);
  Sample_->setObjectName("lblSample");
  Sample_->setAlignment(Qt::AlignCenter);
  Sample_->setFrameShape(QFrame::StyledPanel);
  Sample_->setMinimumSize(220, 60);
  column->addWidget(Sample_, 1);

  // Apply is always created; Execute decides whether it shows.
  Buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  Apply_ = Buttons_->button(QDialogButtonBox::Apply);
  Apply_->setObjectName("btnApply");
  Buttons_->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  Buttons_->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  column->addWidget(Buttons_);

  connect(Buttons_, &QDialogButtonBox::accepted, this, [this] {
    // The choice goes into Font_ before accept, so Font() already holds it when Execute returns
    // true.
    TakeChoice();
    accept();
  });
  connect(Buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Apply_, &QPushButton::clicked, this, &TFontDialog::TakeChoice);
  connect(Face_, &QComboBox::currentTextChanged, this, &TFontDialog::UpdateSample);
  connect(Style_, &QComboBox::currentIndexChanged, this, &TFontDialog::UpdateSample);
  connect(Size_, &QSpinBox::valueChanged, this, &TFontDialog::UpdateSample);
}

bool TFontDialog::Execute() {
  ShowFont();
  Apply_->setVisible(ShowApply_);
  return exec() == QDialog::Accepted;
}

void TFontDialog::ShowFont() {
  Face_->setEditText(QString::fromStdU16String(Font_.Name));
  // Only the bold and italic bits are looked up, so a style of bold plus underline selects "Bold".
  const int style = Style_->findData(int(Font_.Style & kStyleBits));
  Style_->setCurrentIndex(style < 0 ? 0 : style);
  // QSpinBox clamps to its range, so a stored size below 1 shows as 1.
  Size_->setValue(Font_.Size);
  UpdateSample();
}

void TFontDialog::TakeChoice() {
  const QString face = Face_->currentText().trimmed();
  // An empty or all-blank face keeps the previous name.
  if (!face.isEmpty()) Font_.Name = face.toStdU16String();
  Font_.Size = Size_->value();
  // Bold and italic are cleared and the chosen ones set; an old style of italic plus underline
  // with "Bold" chosen becomes bold plus underline.
  Font_.Style = uint8_t((Font_.Style & ~kStyleBits) | Style_->currentData().toInt());
}

void TFontDialog::UpdateSample() {
  // The sample follows the controls as they stand, before any OK or Apply.
  QFont sample(Face_->currentText());
  const int bits = Style_->currentData().toInt();
  sample.setBold(bits & fsBold);
  sample.setItalic(bits & fsItalic);
  // A huge size would only make the sample unreadable.
  sample.setPointSize(qMin(Size_->value(), 48));
  Sample_->setFont(sample);
}
