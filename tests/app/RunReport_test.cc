// What a run tells: the progress line on a terminal after a second, erased
// at the end, the summary, the lines of a verbose run, and the kept files.
#include "app/RunReport.h"

#include <gtest/gtest.h>

#include <string>

#include "common/FileBytes.h"
#include "platform/Dialogs.h"
#include "tests/TempDir.h"
#include "tests/TestDialogs.h"

namespace {

// A report whose lines are kept and whose clock the test sets.
struct TReported {
  // Everything the report writes, appended in order.
  std::string Said;
  // The clock in seconds; tests move it forward by hand to cross the report's time limits.
  double Now = 100;
  TRunReport Report;
  // Said and Now are declared before Report, so they exist before the writer and clock lambdas
  // that reach them through this can be called.
  TReported(TVerbosity verbosity, bool terminal, bool dryRun = false)
      : Report(
            verbosity, dryRun, terminal, [this](std::string_view s) { Said.append(s); }, [this] { return Now; }) {}
};

// A line as the program writes it.
std::string Line(std::u16string_view text) { return MessageLines(text); }

// Timeline: Listing and one write at t=100 print nothing. The write at 101.5 draws the progress
// line, and the event at 101.51 does not redraw it. Finish then clears the line and prints the
// summary.
TEST(RunReport, OnATerminalAProgressLineAfterASecondThenTheSummary) {
  TReported r(TVerbosity::Normal, true);
  r.Report.Listing(u"docs/");
  r.Report.Written(u"docs/a.txt", u"docs/a.html");
  EXPECT_EQ(r.Said, "") << "no progress in the first second";
  r.Now += 1.5;
  r.Report.Written(u"docs/b.txt", u"docs/b.html");
  std::string progress = Line(u"2 files done, in docs/");
  // The progress line is the written message without its last character, its line end, since it is
  // redrawn in place.
  progress.pop_back();
  // "\r" returns to the start of the line and "\x1b[K" erases whatever an older, longer line left
  // after it.
  EXPECT_EQ(r.Said, "\r" + progress + "\x1b[K");
  r.Now += 0.01;
  r.Report.PassedOver(u"docs/c.gz", TPassReason::NoText);
  EXPECT_EQ(r.Said, "\r" + progress + "\x1b[K") << "drawn again at most ten times a second";
  r.Said.clear();
  EXPECT_EQ(r.Report.Finish(), 0);
  // Finish first erases the progress line, then writes the summary as a normal line.
  EXPECT_EQ(r.Said, "\r\x1b[K" + Line(u"2 pages written, 1 passed over (binary)"));
}

// A quiet report prints nothing, on a terminal or not. A normal one without a terminal prints
// neither progress nor the summary, even after five seconds and a pattern that matched nothing.
TEST(RunReport, WithoutATerminalNothingUnlessVerbose) {
  for (const bool terminal : {false, true}) {
    TReported quiet(TVerbosity::Quiet, terminal);
    TReported normal(TVerbosity::Normal, false);
    for (TReported* r : {&quiet, &normal}) {
      r->Report.Listing(u"d/");
      r->Report.NothingMatches(u"d/*.TXT");
      r->Now += 5;
      r->Report.Written(u"d/a.txt", u"d/a.html");
      EXPECT_EQ(r->Report.Finish(), 0);
      EXPECT_EQ(r->Said, "");
    }
  }
}

// A verbose report prints one line for each event and the summary, whether or not there is a
// terminal. Here Finish returns 1 where a file was kept, against 0 in the other tests. The file
// passed over as its own page gets a line but no count in the summary.
TEST(RunReport, VerboseLinesAndTheSummaryEverywhere) {
  auto dialogs = TTestDialogs::Install();
  TReported r(TVerbosity::Verbose, false);
  r.Report.Listing(u"d/");
  r.Report.Written(u"d/a.txt", u"d/a.html");
  r.Report.PassedOver(u"d/b.txt", TPassReason::UpToDate);
  r.Report.PassedOver(u"d/c.txt", TPassReason::NoLines);
  r.Report.PassedOver(u"d/i.html", TPassReason::ItsOwnPage);
  r.Report.Kept(u"d/k.html");
  r.Report.NothingMatches(u"d/*.TXT");
  EXPECT_EQ(r.Report.Finish(), 1);
  EXPECT_EQ(r.Said, Line(u"wrote d/a.html from d/a.txt") + Line(u"passed over d/b.txt: its page is up to date") +
                        Line(u"passed over d/c.txt: it has no lines") +
                        Line(u"passed over d/i.html: its page would be itself") + Line(u"no file matches \"d/*.TXT\"") +
                        Line(u"1 page written, 1 passed over (empty), 1 passed over (up to date), 1 kept (not "
                             u"written by Quorvel)"));
  // The kept file is also reported in one notice box, with its path expanded.
  ASSERT_EQ(dialogs->Boxes.size(), 1u);
  EXPECT_EQ(dialogs->Boxes[0].Caption, "Pages Not Written");
  EXPECT_EQ(dialogs->Boxes[0].Text,
            "kept " + U8(ExpandFileName(u"d/k.html")) + ": not written by Quorvel (--force replaces it)");
}

// With dryRun set, lines and summary say what would be written, in the conditional.
TEST(RunReport, ADryRunSaysWhatWouldBeWritten) {
  TReported r(TVerbosity::Verbose, false, true);
  r.Report.Written(u"a.txt", u"a.html");
  EXPECT_EQ(r.Report.Finish(), 0);
  EXPECT_EQ(r.Said, Line(u"would write a.html from a.txt") + Line(u"1 page would be written"));
}

// On a terminal a normal run still prints a pattern that matched nothing, and with nothing written
// the summary reads "0 pages written".
TEST(RunReport, OnATerminalANothingMatchingPatternIsSaid) {
  TReported r(TVerbosity::Normal, true);
  r.Report.Listing(u"");
  r.Report.NothingMatches(u"*.TXT");
  r.Report.Finish();
  EXPECT_EQ(r.Said, Line(u"no file matches \"*.TXT\"") + Line(u"0 pages written"));
}

}  // namespace
