// The line list: an ordered list of lines whose text is every line followed by
// CR LF, with the splitting rules every text of the program goes through.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/TextEncoding.h"
#include "common/TextScan.h"

// Reads the lines of a text one after another, split at CR LF, a lone CR
// and a lone LF. A break at the very end adds no empty line; a NUL ends the
// text (the part of its line before it is the last line).
class TLineReader {
 public:
  explicit TLineReader(std::u16string_view text) : P_(text.data()), End_(text.data() + text.size()) {}
  // The next line, or false at the end of the text.
  bool Next(std::u16string_view& line) {
    if (P_ >= End_) return false;
    // One scan finds the line's end and a NUL alike; a NUL cuts the text there.
    const char16_t* stop =
        P_ + FindFirstOf<u'\r', u'\n', u'\0'>(std::u16string_view(P_, static_cast<size_t>(End_ - P_)));
    if (stop < End_ && *stop == u'\0') {
      End_ = stop;
      if (stop == P_) return false;
    }
    line = std::u16string_view(P_, static_cast<size_t>(stop - P_));
    P_ = stop;
    if (P_ < End_ && *P_ == u'\r') ++P_;
    if (P_ < End_ && *P_ == u'\n') ++P_;
    return true;
  }

 private:
  const char16_t* P_;
  const char16_t* End_;
};

// Calls onLine(std::u16string_view) for each line of text, as TLineReader splits it.
template <typename OnLine>
void ForEachLine(std::u16string_view text, OnLine&& onLine) {
  TLineReader reader(text);
  for (std::u16string_view line; reader.Next(line);) onLine(line);
}

// The lines of a text file's bytes as the converter takes them: decoded as
// DecodeText does, every NUL and control character made a space (see
// ControlsToSpaces), then split as TLineReader splits, and with expandTabs
// each line's tabs made spaces (see ExpandTabs). UTF-8 and the 8-bit code
// page are decoded one line at a time, so a large file needs no second,
// decoded copy of itself. A line stays valid until the second call of Next
// after the one that gave it.
class TTextFileLines {
 public:
  explicit TTextFileLines(std::string_view bytes, bool expandTabs = false);
  // The lines of a part of the text that is decoded line by line: bytes from
  // Text(), starting at a line's start or, where firstColumn tells the column
  // its tabs count from, inside its first line. No mark is looked for.
  struct TPart {};
  TTextFileLines(std::string_view bytes, TPart, bool expandTabs = false, size_t firstColumn = 0);
  TTextFileLines(const TTextFileLines&) = delete;
  TTextFileLines& operator=(const TTextFileLines&) = delete;
  bool Next(std::u16string_view& line);
  // Next in two steps, for a reader that decodes the lines from Text():
  // the next line's bytes, split as Next splits them but not decoded, and
  // the line Next gives for them, which stays valid as a line from Next
  // does. Decoding the bytes of the line NextBytes gave last is always
  // allowed; a caller that can use the bytes as they are skips it.
  bool NextBytes(std::string_view& bytes);
  std::u16string_view DecodeLine(std::string_view bytes);
  // Goes on at offset in Text(), a line start at or after Offset(): the
  // lines before it are taken some other way.
  void ContinueAt(size_t offset) { Pos_ = offset; }
  // True when the lines are decoded one at a time from Text().
  bool ByLine() const { return Mode_ == TMode::Bytes; }
  // The bytes the lines are decoded from, after the mark; the offset in them
  // of the next line Next gives.
  std::string_view Text() const { return Bytes_; }
  size_t Offset() const { return Pos_; }

 private:
  enum class TMode { Units, Bytes };
  void StartSearches();
  // Makes the line in buffer what it becomes: controls spaces, tabs spaced.
  void Settle(std::u16string& buffer, size_t column);
  TMode Mode_ = TMode::Units;
  bool ExpandTabs_ = false;
  std::string_view Bytes_;
  size_t Pos_ = 0;
  size_t FirstColumn_ = 0;
  // The next CR and LF at or after Pos_, and the next control byte (tab and
  // NUL among them) at or after the start of the line decoded last, or where
  // the search for it ended, once searched.
  size_t NextCr_ = 0, NextLf_ = 0, NextControl_ = 0;
  bool ControlSearched_ = false;
  std::u16string Units_;  // the whole text, for the UTF-16 forms
  TLineReader UnitLines_{std::u16string_view()};
  std::u16string Buffers_[2], Spaced_;
  int Turn_ = 0;
};

// The text a line list holds after its text was set to text.
std::u16string NormalizeText(std::u16string_view text);
void AppendNormalizedText(std::u16string& out, std::u16string_view text);

// An ordered list of strings, loaded from and saved to text files.
class TLineList {
 public:
  std::vector<std::u16string> Lines;

  size_t Count() const { return Lines.size(); }
  std::u16string Text() const;
  void SetText(std::u16string_view text);

  // Decodes the whole file (see DecodeText) and sets the text.
  void LoadFromFile(const std::u16string& fileName);
  // Writes the text, replacing the file whole.
  void SaveToFile(const std::u16string& fileName, TTextEncoding encoding = TTextEncoding::Default) const;
};
