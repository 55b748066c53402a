#include "common/LineList.h"

#include <algorithm>

#include "common/FileBytes.h"
#include "common/VantrilStrings.h"

void AppendNormalizedText(std::u16string& out, std::u16string_view text) {
  out.reserve(out.size() + text.size() + 2);
  ForEachLine(text, [&](std::u16string_view line) {
    out.append(line);
    out.append(u"\r\n");
  });
}

std::u16string NormalizeText(std::u16string_view text) {
  std::u16string out;
  AppendNormalizedText(out, text);
  return out;
}

std::u16string TLineList::Text() const {
  size_t size = 0;
  for (const auto& line : Lines) size += line.size() + 2;
  std::u16string out;
  out.reserve(size);
  for (const auto& line : Lines) {
    out.append(line);
    out.append(u"\r\n");
  }
  return out;
}

void TLineList::SetText(std::u16string_view text) {
  Lines.clear();
  ForEachLine(text, [&](std::u16string_view line) { Lines.emplace_back(line); });
}

void TLineList::LoadFromFile(const std::u16string& fileName) { SetText(DecodeText(ReadFileBytes(fileName))); }

void TLineList::SaveToFile(const std::u16string& fileName, TTextEncoding encoding) const {
  WriteFileReplacing(fileName, EncodeText(Text(), encoding));
}

namespace {

// The position of the first c in bytes at or after from and before to; to
// when there is none.
size_t FindByte(std::string_view bytes, size_t from, size_t to, char c) {
  const void* at = from < to ? std::memchr(bytes.data() + from, c, to - from) : nullptr;
  return at ? static_cast<size_t>(static_cast<const char*>(at) - bytes.data()) : to;
}
size_t FindByte(std::string_view bytes, size_t from, char c) { return FindByte(bytes, from, bytes.size(), c); }

}  // namespace

TTextFileLines::TTextFileLines(std::string_view bytes, TPart, bool expandTabs, size_t firstColumn)
    : Mode_(TMode::Bytes), ExpandTabs_(expandTabs), Bytes_(bytes), FirstColumn_(firstColumn) {
  StartSearches();
}

void TTextFileLines::StartSearches() {
  // The first searches go only as far as the first LF after 64 KB, so that
  // reading the first lines of a large text scans no more than those. Where
  // a search stops is then a real break (that LF) or the end, which a line
  // can end at; the searches after it go to the end as usual.
  const size_t bound = FindByte(Bytes_, std::min(Bytes_.size(), size_t{64} << 10), '\n');
  NextCr_ = FindByte(Bytes_, 0, bound, '\r');
  NextLf_ = FindByte(Bytes_, 0, bound, '\n');
}

void TTextFileLines::Settle(std::u16string& buffer, size_t column) {
  ControlsToSpaces(buffer);
  if (!ExpandTabs_ || FindFirstOf<u'\t'>(buffer) == buffer.size()) return;
  Spaced_.clear();
  AppendTabsExpanded(Spaced_, buffer, column);
  buffer.swap(Spaced_);
}

TTextFileLines::TTextFileLines(std::string_view bytes, bool expandTabs) : ExpandTabs_(expandTabs) {
  size_t mark = 0;
  const TTextEncoding encoding = EncodingOfMark(bytes, mark);
  if (encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE) {
    Units_ = DecodeText(bytes);
    ControlsToSpaces(Units_);
    UnitLines_ = TLineReader(Units_);
    return;
  }
  Mode_ = TMode::Bytes;
  Bytes_ = bytes.substr(mark);
  StartSearches();
}

bool TTextFileLines::Next(std::u16string_view& line) {
  if (Mode_ == TMode::Units) {
    if (!UnitLines_.Next(line)) return false;
    if (ExpandTabs_ && FindFirstOf<u'\t'>(line) < line.size()) {
      std::u16string& buffer = Buffers_[Turn_];
      Turn_ ^= 1;
      buffer.clear();
      AppendTabsExpanded(buffer, line);
      line = buffer;
    }
    return true;
  }
  std::string_view bytes;
  if (!NextBytes(bytes)) return false;
  line = DecodeLine(bytes);
  return true;
}

bool TTextFileLines::NextBytes(std::string_view& bytes) {
  if (Pos_ >= Bytes_.size()) return false;
  // CR and LF are single bytes that are never part of a longer UTF-8
  // sequence, so lines split on the bytes as on the decoded text. Each of
  // the two searches moves forward only, which keeps the whole scan linear.
  if (NextCr_ < Pos_) NextCr_ = FindByte(Bytes_, Pos_, '\r');
  if (NextLf_ < Pos_) NextLf_ = FindByte(Bytes_, Pos_, '\n');
  const size_t stop = std::min(NextCr_, NextLf_);
  bytes = Bytes_.substr(Pos_, stop - Pos_);
  Pos_ = stop;
  if (Pos_ < Bytes_.size() && Bytes_[Pos_] == '\r') ++Pos_;
  if (Pos_ < Bytes_.size() && Bytes_[Pos_] == '\n') ++Pos_;
  return true;
}

std::u16string_view TTextFileLines::DecodeLine(std::string_view bytes) {
  const size_t start = static_cast<size_t>(bytes.data() - Bytes_.data());
  std::u16string& buffer = Buffers_[Turn_];
  Turn_ ^= 1;
  buffer.clear();
  AppendDefaultCodePage(buffer, bytes);
  // A control byte is that control unit; most lines hold none. The search
  // moves forward only, as the lines come, and 64 KB at a time, so that
  // decoding only the first lines of a large text scans no more than those;
  // a line across the end of a search is settled, as one with a control.
  if (!ControlSearched_ || NextControl_ < start) {
    NextControl_ = FindControlByte(Bytes_, start, std::min(Bytes_.size(), start + (size_t{64} << 10)));
    ControlSearched_ = true;
  }
  if (NextControl_ < start + bytes.size()) Settle(buffer, start == 0 ? FirstColumn_ : 0);
  return buffer;
}
