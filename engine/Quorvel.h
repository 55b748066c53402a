// The converter: turns one text file into one HTML page with the options of
// AppConfig, which it owns.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/FileBytes.h"

// The address the page's credit line points to.
inline constexpr std::u16string_view ProductHomePage = u"https://quorvel.example/";

// What converting a text came to.
enum class TPageOutcome {
  Written,  // its page
  NoLines,  // a text without lines, which gives no page
  NoText,   // a file that holds no text, passed over
};

// Where a page goes: the file FileName, replaced when the page is
// committed, or Sink as it is written when Sink is set. With Folder set, the
// file is Name in that open folder instead, Seen what the caller found
// there a moment before (see TFileReplacement).
struct TPageTarget {
  TPageTarget() = default;
  TPageTarget(std::u16string fileName, TByteSink* sink) : FileName(std::move(fileName)), Sink(sink) {}
  std::u16string FileName;
  TByteSink* Sink = nullptr;
  TFolderRef Folder;
  std::string Name;
  std::optional<TSeenEntry> Seen;
};

// Owns AppConfig for as long as it lives; holds nothing between conversions.
class TQuorvel {
 public:
  // Creates AppConfig and loads the settings from programDir (by default the
  // running program's folder). When loading fails, AppConfig is released
  // again and the error propagates.
  explicit TQuorvel(std::u16string programDir = {});
  ~TQuorvel();
  TQuorvel(const TQuorvel&) = delete;
  TQuorvel& operator=(const TQuorvel&) = delete;

  // Converts one file. A text without lines writes nothing, and so does,
  // with passOverNonText, a file that holds no text (HoldsNoText). Raises
  // EFileOpenError when the text file cannot be read and EFileCreateError or
  // EStreamWriteError when the page cannot be written; an existing page is
  // then left as it was.
  TPageOutcome ConvertTextFileToHtmlFile(const std::u16string& sTextFilename, const std::u16string& sHtmlFilename,
                                         bool passOverNonText = false);

  // ConvertTextFileToHtmlFile up to the page's commit: the page written
  // whole beside its file, which it replaces only when committed (dropped,
  // it leaves nothing). Null when no page is written, outcome telling why.
  // Reads only AppConfig and the two files, so several may run at once on
  // different pages.
  std::unique_ptr<TFileReplacement> WriteHtmlPage(const std::u16string& sTextFilename,
                                                  const std::u16string& sHtmlFilename, bool passOverNonText = false,
                                                  TPageOutcome* outcome = nullptr) const;

  // WriteHtmlPage for a text file already open, its page going to target.
  std::unique_ptr<TFileReplacement> WriteHtmlPage(TByteSource& text, const TPageTarget& target,
                                                  bool passOverNonText = false, TPageOutcome* outcome = nullptr) const;

  // ConvertTextFileToHtmlFile for a text's bytes, standard input's say.
  TPageOutcome ConvertTextToHtmlFile(std::string_view bytes, const std::u16string& sHtmlFilename);
  // The page of a text's bytes, written to sink as the file would hold it
  // (nothing for a text without lines).
  TPageOutcome ConvertTextToSink(std::string_view bytes, TByteSink& sink) const;

 private:
  std::unique_ptr<TFileReplacement> WritePage(TByteSource& text, const TPageTarget& target, bool passOverNonText,
                                              TPageOutcome* outcome) const;
};

// The one converter of the program, owned by the program entry.
extern std::unique_ptr<TQuorvel> Converter;
