/*
 * Turns what a file-set run reports into text on Write_. It counts pages, files and passed-over
 * reasons, and writes verbose lines. On a terminal at normal verbosity, once Listing has marked a
 * set run, it also draws a progress line. Say erases that line before any message, so the two
 * never share a line. Finish ends the run: the kept pages in one box, then the summary, and the
 * exit code.
 */
#include "app/RunReport.h"

#include <chrono>
#include <cstdio>

#include "common/FileBytes.h"
#include "common/VantrilStrings.h"
#include "platform/Dialogs.h"

namespace {

// A run shows its progress once it has lasted this long, and redraws the
// line at most this often.
constexpr double kProgressAfter = 1.0, kProgressEvery = 0.1;

// The kept files a box lists before "and N more".
constexpr size_t kKeptShown = 20;

// Why a file was passed over, in a verbose line and in the summary.
struct TReasonText {
  std::u16string_view Line, Summary;
};
// Indexed by TPassReason, in the order of Passed_. An empty Summary leaves that reason out of the
// summary line.
constexpr TReasonText kReasons[] = {
    {u"it holds no text", u"binary"},
    {u"it has no lines", u"empty"},
    {u"its page is up to date", u"up to date"},
    {u"its page would be itself", u""},
};

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Count(1, "page", "pages") gives "1 page"; Count(3, "page", "pages") gives "3 pages".
std::string Count(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

TRunReport::TRunReport(TVerbosity verbosity, bool dryRun, bool terminal, std::function<void(std::string_view)> write,
                       std::function<double()> clock)
    : Verbosity_(verbosity),
      DryRun_(dryRun),
      Terminal_(terminal),
      Write_(write ? std::move(write) : [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); }),
      Clock_(clock ? std::move(clock) : SteadySeconds) {
  // The run's clock starts here, and Progress waits kProgressAfter seconds from this point.
  Start_ = LastProgress_ = Clock_();
}

void TRunReport::Say(std::u16string_view text) {
  EraseProgress();
  Write_(MessageLines(text));
}

void TRunReport::Kept(const std::u16string& page) {
  // Told when the run ends, all together.
  Kept_.push_back(ExpandFileName(page));
  ++Files_;
  Progress();
}

void TRunReport::Written(const std::u16string& source, const std::u16string& page) {
  ++Pages_;
  ++Files_;
  if (Verbosity_ == TVerbosity::Verbose) Say((DryRun_ ? u"would write " : u"wrote ") + page + u" from " + source);
  Progress();
}

void TRunReport::PassedOver(const std::u16string& source, TPassReason reason) {
  ++Passed_[static_cast<size_t>(reason)];
  ++Files_;
  if (Verbosity_ == TVerbosity::Verbose)
    Say(u"passed over " + source + u": " + std::u16string(kReasons[static_cast<size_t>(reason)].Line));
  Progress();
}

void TRunReport::Listing(const std::u16string& folder) {
  SetRun_ = true;
  // An empty folder name shows as ".".
  Folder_ = folder.empty() ? u"." : folder;
  Progress();
}

void TRunReport::NothingMatches(const std::u16string& pattern) {
  if (Verbosity_ == TVerbosity::Verbose || (Verbosity_ == TVerbosity::Normal && Terminal_))
    Say(u"no file matches \"" + pattern + u"\"");
}

void TRunReport::Progress() {
  if (!Terminal_ || Verbosity_ != TVerbosity::Normal || !SetRun_) return;
  const double now = Clock_();
  // With Start_ at 0, a call at 0.5 draws nothing, one at 1.2 draws, one at 1.25 is skipped and
  // one at 1.31 draws. After Say has erased the line, the next call draws at once.
  if (now - Start_ < kProgressAfter || (ProgressShown_ && now - LastProgress_ < kProgressEvery)) return;
  LastProgress_ = now;
  ProgressShown_ = true;
  // Over the line before, and whatever it held past this one's end.
  std::string line = MessageLines(FromUtf8(Count(Files_, "file", "files") + " done, in ") + Folder_);
  line.pop_back();  // the line stays open, to be drawn over
  Write_("\r" + line + "\x1b[K");
}

void TRunReport::EraseProgress() {
  if (!ProgressShown_) return;
  Write_("\r\x1b[K");
  ProgressShown_ = false;
}

std::string TRunReport::Summary() const {
  std::string line = Count(Pages_, "page", "pages") + (DryRun_ ? " would be written" : " written");
  for (size_t k = 0; k < Passed_.size(); ++k) {
    // This gives, for example, "2 pages written, 1 passed over (empty)". The fourth reason is
    // counted but never listed.
    if (Passed_[k] == 0 || kReasons[k].Summary.empty()) continue;
    line += ", " + std::to_string(Passed_[k]) + " passed over (" + ToUtf8(kReasons[k].Summary) + ")";
  }
  if (!Kept_.empty()) line += ", " + std::to_string(Kept_.size()) + " kept (not written by Quorvel)";
  return line;
}

int TRunReport::Finish() {
  // A second call shows nothing again and returns the same exit code.
  if (Finished_) return AnyKept() ? 1 : 0;
  Finished_ = true;
  EraseProgress();
  if (!Kept_.empty()) {
    std::u16string text;
    for (size_t i = 0; i < Kept_.size() && i < kKeptShown; ++i) {
      if (i) text.push_back(u'\n');
      text.append(u"kept ").append(Kept_[i]).append(u": not written by Quorvel (--force replaces it)");
    }
    // With 23 kept, 20 lines show, followed by "and 3 more".
    if (Kept_.size() > kKeptShown) text += u"\nand " + FromUtf8(std::to_string(Kept_.size() - kKeptShown)) + u" more";
    ShowMessage(u"Pages Not Written", text);
  }
  // Quiet never prints the summary; normal verbosity prints it only on a terminal after a set run.
  const bool summary = Verbosity_ == TVerbosity::Verbose || (Verbosity_ == TVerbosity::Normal && Terminal_ && SetRun_);
  if (summary) Write_(MessageLines(FromUtf8(Summary())));
  return AnyKept() ? 1 : 0;
}
