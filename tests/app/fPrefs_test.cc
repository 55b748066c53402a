/*
 * Drives the preferences window as a user does, by clicks, typing, Tab and Return, then checks
 * what it shows. It also checks what OK writes to the settings file, the meta-tag file and
 * AppConfig, and what Cancel, Escape and the close box leave untouched. TPrefs builds a fresh
 * program folder with the given settings and shows the window over it, and most tests read results
 * back through its IniValue. TQtWindow hands the same window to the shared window cases. Tests of
 * the help notice swap in real message boxes and run an event loop, to show the notice does not
 * block the window.
 */
#include "app/qt/fPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "app/qt/ColorSelector.h"
#include "app/qt/FileNameEdit.h"
#include "app/qt/FontDialog.h"
#include "app/qt/RadioGroup.h"
#include "engine/Config.h"
#include "platform/qt/QtDialogs.h"
#include "tests/app/GuiTest.h"
#include "tests/app/PrefsWindowCases.h"

namespace {

// A program folder and its preferences window, created as the program does.
struct TPrefs : TProgramFolder {
  // The base writes the files and loads the converter first, and only then is the form made, so it
  // shows those settings. It is shown at once so that visibility and focus behave as in the
  // program.
  explicit TPrefs(std::string ini = {}, std::string meta = {}) : TProgramFolder(std::move(ini), std::move(meta)) {
    Form = std::make_unique<TfrmPrefs>();
    Form->show();
  }
  std::unique_ptr<TfrmPrefs> Form;

  template <typename T>
  T* C(const char* name) {
    // Looks a control up in the window by its object name and type.
    return Child<T>(Form.get(), name);
  }
  QCheckBox* Check(const char* name) { return C<QCheckBox>(name); }
  TColorSelector* Selector(const char* name) { return C<TColorSelector>(name); }
  // Maps a control of the shared cases to its object name; the std::string gives the name the
  // terminator that c_str needs.
  TColorSelector* Selector(TPrefsControl c) { return Selector(std::string(PrefsControlName(c)).c_str()); }
  QComboBox* TitleSize() { return C<QComboBox>("cbotitleSize"); }
  void Ok() { C<QPushButton>("bbtnOK")->click(); }
  // Makes the window the active one, as a click on it does, so that keys
  // reach its focused control.
  void Activate() {
    Form->activateWindow();
    // A failed ASSERT here returns only from Activate, not from the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  // Presses Tab until target has the focus, as a user does.
  bool TabTo(QWidget* target) {
    // At most 40 presses, so a focus chain that never reaches target stops and reports false
    // instead of looping forever.
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
  }
  void Cancel() { C<QPushButton>("bbtnCancel")->click(); }
  // Picks a palette cell of a selector, as a click in its popup does.
  void PickPalette(const char* selector, const char* html) {
    Selector(selector)->ShowPopup();
    // The palette's cell buttons are named "color" plus the HTML text without its '#', e.g.
    // "#C0C0C0" gives "colorC0C0C0".
    Child<QToolButton>(Selector(selector)->Popup(), (std::string("color") + (html + 1)).c_str())->click();
  }
};

// The window made and shown as the program does, for the window cases.
class TQtWindow final : private TTestAppFirst, public TWindowUnderTest {
 public:
  // Base classes are built in the order listed, so TTestAppFirst is built before TWindowUnderTest
  // and both before Form.
  TQtWindow(std::string ini, std::string meta) : TWindowUnderTest(std::move(ini), std::move(meta)) { Form.show(); }

  TPrefsView& View() override { return Form.View(); }
  TPrefsLogic& Logic() override { return Form.Logic(); }
  // Finds the control by its object name; a control that is not found counts as disabled.
  bool Enabled(TPrefsControl c) const override {
    const auto* control = Form.findChild<QWidget*>(
        QString::fromLatin1(PrefsControlName(c).data(), qsizetype(PrefsControlName(c).size())));
    return control && control->isEnabled();
  }
  // The window counts as closed once it is hidden.
  bool Closed() const override { return !Form.isVisible(); }

 private:
  TfrmPrefs Form;
};

std::unique_ptr<TWindowUnderTest> MakeQtWindow(std::string ini, std::string meta) {
  return std::make_unique<TQtWindow>(std::move(ini), std::move(meta));
}
// Runs every shared window case against this window through the factory.
INSTANTIATE_TEST_SUITE_P(Qt, PrefsWindowCases, testing::Values(&MakeQtWindow));

TEST(Prefs, ControlsCaptionsAndFrame) {
  TPrefs p;
  EXPECT_EQ(p.Form->windowTitle(), "Quorvel Preferences");
  // A fixed size: equal minimum and maximum mean the user cannot resize the window.
  EXPECT_EQ(p.Form->size(), QSize(433, 420));
  EXPECT_EQ(p.Form->minimumSize(), p.Form->maximumSize());
  // How far the window's centre lies from the centre of the screen's free area; up to 4 px in
  // total counts as centred.
  const QPoint off = p.Form->geometry().center() - p.Form->screen()->availableGeometry().center();
  EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();
  EXPECT_EQ(p.Form->font().family(), "Arial");
  EXPECT_EQ(p.Form->font().pointSize(), 8);
  EXPECT_TRUE(p.C<QLineEdit>("edtFont")->font().bold());

  const std::pair<const char*, const char*> groups[] = {{"gbSettings", "Program Settings"},
                                                        {"rgFormat", "Formatting"},
                                                        {"gbTemplate", "Template Settings"},
                                                        {"gbColours", "Colors"},
                                                        {"gbTitleSize", "Title Size"},
                                                        {"gbFont", "Font"},
                                                        {"gbMeta", "Meta Tags"}};
  for (auto [name, title] : groups)
    if (auto* g = p.C<QGroupBox>(name)) {
      EXPECT_EQ(g->title(), title) << name;
    }

  const std::pair<const char*, const char*> buttons[] = {{"chkConfirmFN", "Confirm Filename"},
                                                         {"chkHTMLLink", "Add Quorvel Hyperlink"},
                                                         {"chkFirstLineTitle", "First Line is Title"},
                                                         {"chkPre", "Preformat"},
                                                         {"chkDefaults", "Restore Defaults"},
                                                         {"chkUpper", "Uppercase Tags"},
                                                         {"chkLinksInNewWindow", "Open Links In New Window"},
                                                         {"chkColors", "Enable Colors"},
                                                         {"chkDefaultFont", "Default Font"},
                                                         {"bbtnOK", "OK"},
                                                         {"bbtnCancel", "Cancel"},
                                                         {"bbtnHelp", "&Help"}};
  for (auto [name, text] : buttons)
    if (auto* b = p.C<QAbstractButton>(name)) {
      EXPECT_EQ(b->text(), text) << name;
    }

  const std::pair<const char*, const char*> labels[] = {
      {"Label1", "Background:"},           {"Label2", "Normal Text:"},   {"Label4", "Normal Links:"},
      {"Label5", "Active Links:"},         {"Label6", "Visited Links:"}, {"lblMacroName", "Macro Name"},
      {"lblTemplateFile", "Template File"}};
  for (auto [name, text] : labels)
    if (auto* l = p.C<QLabel>(name)) {
      EXPECT_EQ(l->text(), text) << name;
    }

  for (const char* name : {"ccboBack", "ccboText", "ccboLinks", "ccboActive", "ccboVisited"}) p.Selector(name);
  p.C<QLineEdit>("edtConversionMacro");
  p.C<TFileNameEdit>("edtTemplateFileName");
  p.C<QPlainTextEdit>("memMeta");
  p.C<TFontDialog>("FontDialog1");
  EXPECT_EQ(p.C<QToolButton>("spdbtnFont")->toolTip(), "Change Font");
  EXPECT_TRUE(p.C<QPushButton>("bbtnOK")->isDefault());

  auto* format = p.C<TRadioGroup>("rgFormat");
  ASSERT_EQ(format->Count(), 2);
  EXPECT_EQ(format->Item(0)->text(), "Line Breaks");
  EXPECT_EQ(format->Item(1)->text(), "Paragraphs");
  QStringList sizes;
  for (int i = 0; i < p.TitleSize()->count(); ++i) sizes << p.TitleSize()->itemText(i);
  EXPECT_EQ(sizes, QStringList({"H1", "H2", "H3", "H4", "H5", "H6"}));

  // Placement: the left column above the meta tags, the buttons at the bottom right.
  auto top = [&](const char* n) { return p.C<QWidget>(n)->geometry(); };
  // The left column runs gbSettings, rgFormat, gbTemplate from top to bottom, and the right column
  // runs gbColours, gbTitleSize, gbFont beside it. Meta tags sit below the left column, the
  // buttons below them, and Help ends within the 433 px width.
  EXPECT_LT(top("gbSettings").bottom(), top("rgFormat").top());
  EXPECT_LT(top("rgFormat").bottom(), top("gbTemplate").top());
  EXPECT_LT(top("gbColours").bottom(), top("gbTitleSize").top());
  EXPECT_LT(top("gbTitleSize").bottom(), top("gbFont").top());
  EXPECT_LT(top("gbSettings").right(), top("gbColours").left());
  EXPECT_LT(top("gbTemplate").bottom(), top("gbMeta").top());
  EXPECT_LT(top("gbMeta").bottom(), top("bbtnOK").top());
  EXPECT_LT(top("lblVersion").right(), top("bbtnOK").left());
  EXPECT_LE(top("bbtnHelp").right(), 433);
}

// With no settings file, every control shows the first-run values. The title size is H4, at index
// 3 of H1 to H6, and the version label shows three decimals in the current locale.
TEST(Prefs, FirstRunShowsTheDefaults) {
  TPrefs p;
  const std::pair<const char*, bool> checks[] = {
      {"chkConfirmFN", false}, {"chkHTMLLink", true}, {"chkFirstLineTitle", true},    {"chkPre", false},
      {"chkDefaults", false},  {"chkUpper", true},    {"chkLinksInNewWindow", false}, {"chkColors", false},
      {"chkDefaultFont", true}};
  for (auto [name, on] : checks) EXPECT_EQ(p.Check(name)->isChecked(), on) << name;
  EXPECT_EQ(p.TitleSize()->currentText(), "H4");
  EXPECT_EQ(p.TitleSize()->currentIndex(), 3);
  EXPECT_EQ(p.C<TRadioGroup>("rgFormat")->ItemIndex(), 0);
  EXPECT_EQ(p.C<QLineEdit>("edtFont")->text(), "Tahoma");
  EXPECT_EQ(p.C<TFontDialog>("FontDialog1")->Font().Size, 9);
  EXPECT_EQ(p.C<QLabel>("lblVersion")->text(), QLocale().toString(2.001, 'f', 3));
  // Default font on: the font controls are off; colors off: so are the selectors.
  EXPECT_FALSE(p.C<QLineEdit>("edtFont")->isEnabled());
  EXPECT_FALSE(p.C<QToolButton>("spdbtnFont")->isEnabled());
  for (const char* name : {"Label1", "Label2", "Label4", "Label5", "Label6", "ccboBack", "ccboVisited"})
    EXPECT_FALSE(p.C<QWidget>(name)->isEnabled()) << name;
  EXPECT_EQ(p.Selector("ccboBack")->SelectedColor(), 0xFFFFFF);
  EXPECT_EQ(p.Selector("ccboLinks")->SelectedColor(), 0xFF0000);
  EXPECT_EQ(p.Selector("ccboVisited")->SelectedColor(), 0x800080);
}

// Changes every check box, the format, the title size, the macro, the template and the background.
// After OK it compares each stored key with kChangedOptionsSaved, then checks that AppConfig took
// the values too.
TEST(Prefs, OkStoresWhatTheUserSetInTheWidgets) {
  TPrefs p;
  for (const char* name : {"chkConfirmFN", "chkHTMLLink", "chkPre", "chkUpper", "chkLinksInNewWindow", "chkColors",
                           "chkDefaultFont", "chkFirstLineTitle"})
    p.Check(name)->toggle();
  p.C<TRadioGroup>("rgFormat")->Item(1)->click();
  p.TitleSize()->setCurrentIndex(0);
  p.C<QLineEdit>("edtConversionMacro")->setText("%%BODY%%");
  p.C<TFileNameEdit>("edtTemplateFileName")->SetFileName("/t/page.htm");
  p.PickPalette("ccboBack", "#C0C0C0");
  p.Ok();
  for (auto [key, value] : kChangedOptionsSaved) EXPECT_EQ(p.IniValue(key), value) << key;
  EXPECT_TRUE(AppConfig->Preformat);
  EXPECT_EQ(AppConfig->TemplateFileName, u"/t/page.htm");
}

// Cancel hides the window and leaves both files byte for byte as they were. It also reloads the
// controls from the stored settings, so the edits made before it no longer show.
TEST(Prefs, CancelLeavesTheFilesAndReloadsTheControls) {
  TPrefs p("Colors=1\nTitleSize=H2\n", "<meta a>\r\n");
  // The bytes are taken before any edit, for the comparison after Cancel.
  const std::string ini = ReadBytes(p.Ini()), meta = ReadBytes(p.Meta());
  p.Check("chkColors")->setChecked(false);
  p.Check("chkPre")->setChecked(true);
  p.Check("chkDefaults")->setChecked(true);
  p.C<QPlainTextEdit>("memMeta")->setPlainText("other");
  p.TitleSize()->setCurrentIndex(5);
  p.Cancel();
  EXPECT_FALSE(p.Form->isVisible());
  EXPECT_EQ(ReadBytes(p.Ini()), ini);
  EXPECT_EQ(ReadBytes(p.Meta()), meta);
  EXPECT_TRUE(p.Check("chkColors")->isChecked());
  EXPECT_FALSE(p.Check("chkPre")->isChecked());
  EXPECT_FALSE(p.Check("chkDefaults")->isChecked());
  EXPECT_EQ(p.TitleSize()->currentText(), "H2");
  // The stored "\r\n" shows in the memo as "\n".
  EXPECT_EQ(p.C<QPlainTextEdit>("memMeta")->toPlainText(), "<meta a>\n");
  EXPECT_TRUE(AppConfig->UseColors);
}

// Return typed into the memo inserts a line break instead of pressing the default OK button.
// Escape sent to the form cancels, which hides it and reloads the memo (empty on a first run), and
// no settings file is created.
TEST(Prefs, EnterInTheMemoIsANewLineAndEscapeCancels) {
  TPrefs p;
  auto* memo = p.C<QPlainTextEdit>("memMeta");
  memo->setFocus();
  for (int key : {Qt::Key_A, Qt::Key_Return, Qt::Key_B}) {
    // Return carries the text "\r", as a keyboard sends it; the other keys carry their own letter.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : QString(QChar(key)));
    QCoreApplication::sendEvent(memo, &press);
  }
  EXPECT_EQ(memo->toPlainText(), "A\nB");
  EXPECT_TRUE(p.Form->isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(p.Form.get(), &escape);
  EXPECT_FALSE(p.Form->isVisible());
  EXPECT_EQ(memo->toPlainText(), "");  // Cancel reloaded the controls
  EXPECT_FALSE(std::filesystem::exists(p.Ini()));
}

// Return or Enter presses the focused push button, and on any other control presses OK. Escape
// cancels from anywhere. Help keeps the window open and asks the shell for one page.
TEST(Prefs, ReturnPressesTheFocusedButtonOrElseOk) {
  struct TCase {
    const char* Focus;  // the control tabbed to; "edit" is the template file's field
    Qt::Key Key;
    bool Saved;     // OK pressed
    bool Open;      // the window still shows
    size_t Helped;  // help pages asked for
  };
  const TCase cases[] = {
      {"bbtnCancel", Qt::Key_Return, false, false, 0},
      {"bbtnCancel", Qt::Key_Enter, false, false, 0},
      {"bbtnHelp", Qt::Key_Return, false, true, 1},
      {"bbtnOK", Qt::Key_Return, true, false, 0},
      {"chkPre", Qt::Key_Return, true, false, 0},
      {"chkPre", Qt::Key_Enter, true, false, 0},
      {"edtConversionMacro", Qt::Key_Return, true, false, 0},
      {"edit", Qt::Key_Return, true, false, 0},
      {"cbotitleSize", Qt::Key_Return, true, false, 0},
      {"bbtnCancel", Qt::Key_Escape, false, false, 0},
      {"chkPre", Qt::Key_Escape, false, false, 0},
      {"edtConversionMacro", Qt::Key_Escape, false, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Focus) + " " + QKeySequence(c.Key).toString().toStdString());
    // A fresh folder and window for each case, since most cases close the window or write the
    // settings file.
    TPrefs p;
    p.Activate();
    QWidget* target =
        std::string(c.Focus) == "edit" ? p.C<TFileNameEdit>("edtTemplateFileName")->Edit() : p.C<QWidget>(c.Focus);
    // Reached by Tab rather than setFocus, as a user reaches it.
    ASSERT_TRUE(p.TabTo(target));
    QTest::keyClick(target, c.Key);
    // A first-run folder has no settings file, so one existing afterwards shows that OK saved.
    EXPECT_EQ(std::filesystem::exists(p.Ini()), c.Saved);
    EXPECT_EQ(p.Form->isVisible(), c.Open);
    EXPECT_EQ(p.Shell->Requests.size(), c.Helped);
  }
}

// Tab moves down the left column, then down the right one, then to the memo and the buttons.
// Shift+Tab walks the same list backwards, and both wrap round to the start.
TEST(Prefs, TabFollowsTheLayout) {
  TPrefs p("Colors=1\nDefaultFont=0\n");  // every control enabled
  p.Activate();
  auto* format = p.C<TRadioGroup>("rgFormat");
  std::vector<QWidget*> order;
  for (const char* name :
       {"chkConfirmFN", "chkHTMLLink", "chkFirstLineTitle", "chkPre", "chkDefaults", "chkUpper", "chkLinksInNewWindow"})
    order.push_back(p.C<QWidget>(name));
  // The radio group gives only its selected button as a Tab stop.
  order.push_back(format->Item(format->ItemIndex()));  // the group's selected button
  order.push_back(p.C<QWidget>("edtConversionMacro"));
  order.push_back(p.C<TFileNameEdit>("edtTemplateFileName")->Edit());
  for (const char* name :
       {"chkColors", "ccboBack", "ccboText", "ccboLinks", "ccboActive", "ccboVisited", "cbotitleSize", "chkDefaultFont",
        "edtFont", "spdbtnFont", "memMeta", "bbtnOK", "bbtnCancel", "bbtnHelp"})
    order.push_back(p.C<QWidget>(name));
  // Radio buttons are named by their text, and any other control by its object name.
  auto name = [](QWidget* w) {
    if (!w) return QString("none");
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return radio->text();
    return w->objectName();
  };
  const std::pair<Qt::KeyboardModifiers, int> directions[] = {{Qt::NoModifier, 1}, {Qt::ShiftModifier, -1}};
  for (auto [modifiers, step] : directions) {
    SCOPED_TRACE(step);
    order.front()->setFocus(Qt::OtherFocusReason);
    for (size_t i = 0; i < order.size(); ++i) {
      // Backwards, the expected indices are 0, then n-1 down to 1. With the 24 controls here: 0,
      // 23, 22, …, 1, since Shift+Tab from the first control goes to the last.
      const size_t at = step > 0 ? i : (order.size() - i) % order.size();
      EXPECT_EQ(name(QApplication::focusWidget()), name(order[at])) << i;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    }
    // After one press per control the focus is back on the first: the order is a closed cycle.
    EXPECT_EQ(name(QApplication::focusWidget()), name(order.front())) << "round";
  }
}

// The close box acts as Cancel: no file is written and AppConfig keeps Preformat off.
TEST(Prefs, CloseBoxSavesNothing) {
  TPrefs p;
  p.Check("chkPre")->setChecked(true);
  p.Form->close();
  EXPECT_FALSE(p.Form->isVisible());
  EXPECT_FALSE(std::filesystem::exists(p.Ini()));
  EXPECT_FALSE(AppConfig->Preformat);
}

// A stored "0" selects Line Breaks and any other number selects Paragraphs, while a non-number
// selects Line Breaks. OK writes back the selected index, so "7" is saved as "1".
TEST(Prefs, FormatLoadsAndSaves) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"0", 0, "0"}, {"1", 1, "1"}, {"2", 1, "1"}, {"7", 1, "1"}, {"x", 0, "0"}};
  for (auto [stored, index, saved] : cases) {
    SCOPED_TRACE(stored);
    TPrefs p(std::string("Format=") + stored + "\n");
    EXPECT_EQ(p.C<TRadioGroup>("rgFormat")->ItemIndex(), index);
    p.Ok();
    EXPECT_EQ(p.IniValue("Format"), saved);
  }
}

// The stored text goes through the selector's color names both ways. A text that is not a name,
// lowercase included, shows 0x000000 and saves as "#000000". An empty text shows and saves the
// first-run background.
TEST(Prefs, ColorsGoThroughTheColorNames) {
  // The stored text, the selector's value, and the text OK writes back.
  const std::tuple<const char*, int32_t, const char*> cases[] = {
      {"#FFFFFF", 0xFFFFFF, "#FFFFFF"}, {"#00CC00", 0x008000, "#00CC00"}, {"#CC0000", 0x000080, "#CC0000"},
      {"#ABCDEF", 0x000000, "#000000"}, {"#ffffff", 0x000000, "#000000"}, {"", 0xFFFFFF, "#FFFFFF"}};
  for (auto [stored, value, saved] : cases) {
    SCOPED_TRACE(stored);
    TPrefs p(std::string("Background=") + stored + "\n");
    EXPECT_EQ(p.Selector("ccboBack")->SelectedColor(), value);
    p.Ok();
    EXPECT_EQ(p.IniValue("Background"), saved);
  }
}

// A palette color with no name saves as empty text, teal saves as green's text, and Automatic
// saves the first-run color. A fresh TConfig then reads the empty text back as empty.
TEST(Prefs, PickedColorsOutsideTheNamesSaveEmpty) {
  TPrefs p("Colors=1\n");
  p.PickPalette("ccboText", "#FF6600");   // orange: no name
  p.PickPalette("ccboLinks", "#008080");  // teal: saved as green's text
  p.Selector("ccboActive")->ShowPopup();
  Child<QPushButton>(p.Selector("ccboActive")->Popup(), "btnAutomatic")->click();
  p.Ok();
  EXPECT_EQ(p.IniValue("Text"), "");
  EXPECT_EQ(p.IniValue("Links"), "#00CC00");
  EXPECT_EQ(p.IniValue("Active"), "#FF0000");  // Automatic: the first-run color
  // A second configuration read from the same folder, as the next run would read it.
  TConfig reread;                              // the next run reads the empty text back as empty
  reread.Initialize(p.Dir.Dir());
  EXPECT_EQ(reread.TextColor, u"");
  EXPECT_EQ(reread.ActiveColor, u"#FF0000");
}

// For each first-run color: store a different color, open the popup with a real click, and check
// Automatic's tooltip. Clicking Automatic closes the popup and selects the first-run value, which
// OK then saves as its text.
TEST(Prefs, AutomaticGivesEachSelectorsFirstRunColor) {
  for (const TFirstRunColor& c : kFirstRunColors) {
    SCOPED_TRACE(c.Key);
    TPrefs p(std::string("Colors=1\n") + c.Key + "=#00FFFF\n");
    p.Activate();
    TColorSelector* selector = p.Selector(c.Selector);
    // The stored color must differ from the first-run one, or the effect of Automatic could not be
    // seen.
    EXPECT_NE(selector->SelectedColor(), c.Value);
    QTest::mouseClick(selector, Qt::LeftButton);
    ASSERT_TRUE(selector->Popup()->isVisible());
    auto* automatic = Child<QPushButton>(selector->Popup(), "btnAutomatic");
    EXPECT_EQ(automatic->toolTip(), QString("The first-run color, ") + QString::fromUtf16(c.Text));
    QTest::mouseClick(automatic, Qt::LeftButton);
    EXPECT_FALSE(selector->Popup()->isVisible());
    EXPECT_EQ(selector->SelectedColor(), c.Value);
    QTest::mouseClick(p.C<QPushButton>("bbtnOK"), Qt::LeftButton);
    EXPECT_EQ(p.IniValue(c.Key), U8(c.Text));
  }
}

// An empty stored color shows the first-run color and OK saves its text, not the empty one.
TEST(Prefs, AnEmptyStoredColorShowsAndSavesTheFirstRunColor) {
  std::string ini = "Colors=1\n";
  for (const TFirstRunColor& c : kFirstRunColors) ini += std::string(c.Key) + "=\n";
  TPrefs p(ini);
  for (const TFirstRunColor& c : kFirstRunColors) EXPECT_EQ(p.Selector(c.Selector)->SelectedColor(), c.Value) << c.Key;
  QTest::mouseClick(p.C<QPushButton>("bbtnOK"), Qt::LeftButton);
  for (const TFirstRunColor& c : kFirstRunColors) EXPECT_EQ(p.IniValue(c.Key), U8(c.Text)) << c.Key;
}

// The memo shows stored lines with "\n" and a final line end. OK saves them with "\r\n" after
// every line, the last included. A single long line is saved as typed plus one line end: wrapping
// in the memo adds no breaks.
TEST(Prefs, MetaTagsKeepTheirLines) {
  struct TCase {
    const char* Stored;  // MetaTags.txt
    const char* Memo;    // what the memo shows
    const char* Typed;   // what is typed instead
    const char* Saved;   // MetaTags.txt after OK
  };
  const std::string wide(300, 'w');
  const TCase cases[] = {
      {"A\r\nB", "A\nB\n", "x\ny", "x\r\ny\r\n"},
      {"A\nB\n", "A\nB\n", "x\n", "x\r\n"},
      {"", "", "", ""},
      {"A\r\n", "A\n", wide.c_str(), nullptr},  // one long line that only wraps
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    TPrefs p({}, c.Stored);
    auto* memo = p.C<QPlainTextEdit>("memMeta");
    EXPECT_EQ(memo->toPlainText(), c.Memo);
    memo->setPlainText(c.Typed);
    p.Ok();
    // AppConfig gets the typed text with "\r\n" line ends but no added final line end; only the
    // file gets that.
    EXPECT_EQ(AppConfig->MetaTags, U16(QString::fromUtf8(c.Typed).replace("\n", "\r\n").toStdString()));
    // A null Saved means the typed text followed by one "\r\n".
    EXPECT_EQ(ReadBytes(p.Meta()), c.Saved ? std::string(c.Saved) : std::string(c.Typed) + "\r\n");
  }
}

// Turning colors on enables every color label and selector. Clicking Default Font off enables the
// font edit and its button. Restore Defaults resets the checks, turning colors off and default
// font back on.
TEST(Prefs, CheckBoxesRunTheirHandlers) {
  TPrefs p;
  p.Check("chkColors")->setChecked(true);
  for (const char* name : {"Label1", "Label2", "Label4", "Label5", "Label6", "ccboBack", "ccboText", "ccboLinks",
                           "ccboActive", "ccboVisited"})
    EXPECT_TRUE(p.C<QWidget>(name)->isEnabled()) << name;
  p.Check("chkDefaultFont")->click();  // as a user does
  EXPECT_TRUE(p.C<QLineEdit>("edtFont")->isEnabled());
  EXPECT_TRUE(p.C<QToolButton>("spdbtnFont")->isEnabled());
  p.Check("chkDefaults")->click();  // Restore Defaults
  EXPECT_TRUE(p.Check("chkConfirmFN")->isChecked());
  EXPECT_FALSE(p.Check("chkColors")->isChecked());
  EXPECT_FALSE(p.C<QLineEdit>("edtFont")->isEnabled());
}

// Text typed into the font field is not saved; OK keeps the stored face.
TEST(Prefs, TypedFaceIsIgnored) {
  TPrefs p("DefaultFont=0\nFont=Courier\n");
  EXPECT_EQ(p.C<QLineEdit>("edtFont")->text(), "Courier");
  p.C<QLineEdit>("edtFont")->setText("Typed Face");
  p.Ok();
  EXPECT_EQ(p.IniValue("Font"), "Courier");
}

// Apply copies the dialog's face, style and size to the window at once, and a later Cancel does
// not undo that. The size changed after Apply is dropped. Nothing reaches the settings until OK,
// which saves the applied choice and leaves the font color as it was.
TEST(Prefs, FontDialogApplyThenCancelKeepsTheChoice) {
  TPrefs p("DefaultFont=0\nFont=Courier\nFontSize=10\n");
  // The handler is given before the click that opens the dialog; the checks after that click see
  // the dialog already closed by the handler's Cancel.
  WhenModal<TFontDialog>([](TFontDialog* d) {
    ASSERT_TRUE(d);
    EXPECT_TRUE(Child<QPushButton>(d, "btnApply")->isVisible());
    Child<QFontComboBox>(d, "cboFace")->setEditText("Applied Face");
    Child<QComboBox>(d, "cboStyle")->setCurrentIndex(3);  // bold italic
    Child<QSpinBox>(d, "spnSize")->setValue(14);
    Child<QPushButton>(d, "btnApply")->click();
    EXPECT_TRUE(d->isVisible());
    Child<QSpinBox>(d, "spnSize")->setValue(30);  // not applied
    Child<QPushButton>(d, "btnCancel")->click();
  });
  p.C<QToolButton>("spdbtnFont")->click();
  EXPECT_EQ(p.C<QLineEdit>("edtFont")->text(), "Applied Face");
  EXPECT_EQ(AppConfig->Font->Name, u"Courier");  // nothing reaches the settings before OK
  p.Ok();
  EXPECT_EQ(p.IniValue("Font"), "Applied Face");
  EXPECT_EQ(p.IniValue("FontSize"), "14");
  EXPECT_EQ(p.IniValue("FontStyle"), "3");
  EXPECT_EQ(p.IniValue("FontColor"), "-16777208");
}

// The shell is made to fail, so Help asks for quorvel.htm in the program folder, shows one "Launch
// Error" notice and leaves the window open.
TEST(Prefs, HelpOpensThePageBesideTheProgram) {
  TPrefs p;
  p.Shell->Code = ShellFileNotFound;
  p.C<QPushButton>("bbtnHelp")->click();
  ASSERT_EQ(p.Shell->Requests.size(), 1u);
  EXPECT_EQ(p.Shell->Requests[0], U8(p.Dir.Dir()) + "quorvel.htm");
  ASSERT_EQ(p.Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(p.Dialogs->Boxes[0].Caption, "Launch Error");
  EXPECT_TRUE(p.Dialogs->Boxes[0].Notice);
  EXPECT_TRUE(p.Form->isVisible());
}

// The real Qt boxes in place of the recorded ones, for the guard's life.
struct TQtBoxes {
  // Keeps the recorded backend and puts it back on destruction. Declared in the test after TPrefs,
  // the guard is destroyed first, while the folder's dialogs guard still exists.
  std::unique_ptr<TDialogBackend> Previous = SetDialogBackend(MakeQtDialogs());
  ~TQtBoxes() { SetDialogBackend(std::move(Previous)); }
};

// With real message boxes, the help failure notice must be modeless and have no parent, yet be
// transient for the window so it stays above it. The window keeps taking input, and the notice's
// OK deletes it.
TEST(Prefs, LaunchErrorBlocksNothingAndStaysAboveTheWindow) {
  TPrefs p;
  TQtBoxes boxes;
  p.Shell->Code = ShellNoAssociation;
  p.Activate();
  // A modal box would stop the click below: note it and answer it, so the
  // test fails instead of hanging.
  bool modal = false;
  QTimer modalWatch;
  // Every 5 ms: a modal box found here is noted and answered with OK, so a blocking notice fails
  // the test instead of hanging it.
  QObject::connect(&modalWatch, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      modal = true;
      box->button(QMessageBox::Ok)->click();
    }
  });
  modalWatch.start(5);
  QPointer<QMessageBox> notice;
  QEventLoop loop;  // the window's event loop, as the program runs it
  // The click runs from a queued call inside loop.exec, so it happens within a running event loop,
  // as in the program.
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(p.C<QPushButton>("bbtnHelp"), Qt::LeftButton);
    // The notice has no parent, so it is looked for among the visible top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) notice = box;
    loop.quit();
  });
  loop.exec();
  modalWatch.stop();
  EXPECT_FALSE(modal);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->windowTitle(), "Launch Error");
  EXPECT_EQ(notice->text().toStdString(), "Could not launch " + U8(p.Dir.Dir()) + "quorvel.htm");
  // No parent, yet the transient parent below ties the notice to the window so it stays above it.
  EXPECT_EQ(notice->parent(), nullptr);
  EXPECT_FALSE(notice->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_TRUE(notice->windowHandle());
  EXPECT_EQ(notice->windowHandle()->transientParent(), p.Form->windowHandle());

  // The window takes clicks and keys meanwhile.
  QCheckBox* pre = p.Check("chkPre");
  // Clicks near the check box's left end, halfway down.
  QTest::mouseClick(pre, Qt::LeftButton, {}, QPoint(6, pre->height() / 2));
  EXPECT_TRUE(pre->isChecked());
  QTest::keyClick(pre, Qt::Key_Space);
  EXPECT_FALSE(pre->isChecked());
  EXPECT_TRUE(notice->isVisible());

  // Its OK closes and deletes it; the window stays.
  QTest::mouseClick(notice->button(QMessageBox::Ok), Qt::LeftButton);
  // Runs the pending deferred deletions now, so the QPointer is cleared if OK scheduled the box's
  // deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(notice);
  EXPECT_TRUE(p.Form->isVisible());
}

// The file dialog starts in LastTemplateFolderUsed. A file chosen elsewhere becomes the template,
// but OK keeps both stored folders unchanged.
TEST(Prefs, TheFileDialogsChoiceIsSavedAndTheFolderKept) {
  TPrefs p("LastDir=/conv/\nLastTemplateFolderUsed=/templates/\nTemplateFileName=/else/t.htm\n");
  EXPECT_EQ(AppConfig->LastTemplateFolderUsed, u"/templates/");
  auto* edit = p.C<TFileNameEdit>("edtTemplateFileName");
  EXPECT_EQ(edit->InitialDir(), "/templates/");
  EXPECT_EQ(edit->FileName(), "/else/t.htm");

  TTempDir other;
  WriteBytes(other / "chosen.htm", "x");
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    ASSERT_TRUE(d);
    d->selectFile(QString::fromStdString((other / "chosen.htm").string()));
    static_cast<QDialog*>(d)->accept();
  });
  edit->Button()->click();
  EXPECT_EQ(edit->FileName().toStdString(), (other / "chosen.htm").string());
  p.Ok();
  EXPECT_EQ(p.IniValue("LastTemplateFolderUsed"), "/templates/");
  EXPECT_EQ(p.IniValue("LastDir"), "/conv/");
  EXPECT_EQ(p.IniValue("TemplateFileName"), (other / "chosen.htm").string());
}

// The version label uses the default locale's decimal separator: a point in English, a comma in
// German.
TEST(Prefs, VersionInTheUsersLocale) {
  const std::pair<QLocale::Language, const char*> cases[] = {{QLocale::English, "2.001"}, {QLocale::German, "2,001"}};
  // The default locale before the test, restored at the end so later tests are not affected.
  const QLocale before;
  for (auto [language, text] : cases) {
    QLocale::setDefault(QLocale(language));
    TPrefs p;
    EXPECT_EQ(p.C<QLabel>("lblVersion")->text(), text);
  }
  QLocale::setDefault(before);
}

// Renders the window to the PNG file named by QUORVEL_SCREENSHOT.
TEST(Prefs, Screenshot) {
  const QString target = qEnvironmentVariable("QUORVEL_SCREENSHOT");
  // Without the variable the test is skipped, not failed.
  if (target.isEmpty()) GTEST_SKIP() << "set QUORVEL_SCREENSHOT to a PNG path to render the window";
  // The same settings as the layout test, so every control is shown enabled and filled.
  TPrefs p("Colors=1\nDefaultFont=0\nFont=Arial\n", "<meta name=\"author\" content=\"Ann\">\r\n");
  p.Form->grab().save(target, "PNG");
  EXPECT_TRUE(QFileInfo::exists(target));
}

}  // namespace
