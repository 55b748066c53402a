// The converter: turns one text file into one HTML page with the options of
// AppConfig, which it owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/FileBytes.h"

// The address the page's credit line points to.
inline constexpr std::u16string_view ProductHomePage = u"https://quorvel.example/";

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
  void ConvertTextFileToHtmlFile(const std::u16string& sTextFilename, const std::u16string& sHtmlFilename,
                                 bool passOverNonText = false);

  // ConvertTextFileToHtmlFile up to the page's commit: the page written
  // whole beside its file, which it replaces only when committed (dropped,
  // it leaves nothing). Null for a text without lines. Reads only AppConfig
  // and the two files, so several may run at once on different pages.
  std::unique_ptr<TFileReplacement> WriteHtmlPage(const std::u16string& sTextFilename,
                                                  const std::u16string& sHtmlFilename,
                                                  bool passOverNonText = false) const;
};

// The one converter of the program, owned by the program entry.
extern std::unique_ptr<TQuorvel> Converter;
