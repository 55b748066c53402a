// What a run of the converter tells as it goes and when it ends: the files
// it kept, and by its verbosity each page written and each file passed
// over, a progress line on a terminal, and a summary.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunOptions.h"
#include "engine/FileSet.h"

class TRunReport final : public TFileSetObserver {
 public:
  // Lines go to write (standard error by default), seconds since some start
  // come from clock. terminal: standard error is one, where the progress
  // line and the summary of a set run show without being asked for.
  TRunReport(TVerbosity verbosity, bool dryRun, bool terminal, std::function<void(std::string_view)> write = {},
             std::function<double()> clock = {});

  void Kept(const std::u16string& page) override;
  void Written(const std::u16string& source, const std::u16string& page) override;
  void PassedOver(const std::u16string& source, TPassReason reason) override;
  void Listing(const std::u16string& folder) override;
  void NothingMatches(const std::u16string& pattern) override;

  bool AnyKept() const { return !Kept_.empty(); }
  // Ends the report: the progress line erased, the kept files told (in a
  // box on a desktop), the summary when it is due. The exit code the report
  // asks for: 1 when a file was kept, else 0.
  int Finish();

  // The summary line: "47 pages written, 3 passed over (binary), 1 kept
  // (not written by Quorvel)".
  std::string Summary() const;

 private:
  void Say(std::u16string_view text);
  void Progress();
  void EraseProgress();

  TVerbosity Verbosity_;
  bool DryRun_, Terminal_;
  std::function<void(std::string_view)> Write_;
  std::function<double()> Clock_;
  double Start_ = 0, LastProgress_ = 0;
  bool SetRun_ = false, ProgressShown_ = false, Finished_ = false;
  size_t Pages_ = 0, Files_ = 0;
  std::array<size_t, 4> Passed_{};  // by TPassReason
  std::vector<std::u16string> Kept_;
  std::u16string Folder_;
};
