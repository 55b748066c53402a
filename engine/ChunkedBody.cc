#include "engine/ChunkedBody.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/OrderedWork.h"
#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"
#include "common/WorkerPool.h"

TChunking& Chunking() {
  static TChunking chunking;
  return chunking;
}

unsigned ChunkWorkers(const TChunking& chunking, size_t size) {
  // A page written on a pool of pages is rendered on its own thread: the
  // pool keeps the others busy.
  if (size < chunking.MinTextBytes || TWorkerPool::InTask()) return 1;
  return std::max(chunking.Workers ? chunking.Workers : DefaultWorkers(), 1u);
}

namespace {

constexpr size_t kNone = std::string_view::npos;

// A byte that reads as a character above the space: every byte above 0x7F
// does, and the reading makes every control and DEL a space.
bool IsSolid(char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7F; }

// The position of the last c in bytes at or after from and before to, or kNone.
size_t FindLast(std::string_view bytes, size_t from, size_t to, char c) {
  if (to <= from) return kNone;
#if defined(__GLIBC__)
  const void* at = ::memrchr(bytes.data() + from, c, to - from);
  return at ? static_cast<size_t>(static_cast<const char*>(at) - bytes.data()) : kNone;
#else
  for (size_t i = to; i-- > from;)
    if (bytes[i] == c) return i;
  return kNone;
#endif
}

// The position of the last CR or LF at or after from and before to, or kNone.
size_t FindLastBreak(std::string_view bytes, size_t from, size_t to) {
  const size_t lf = FindLast(bytes, from, to, '\n');
  const size_t cr = FindLast(bytes, lf == kNone ? from : lf + 1, to, '\r');
  return cr != kNone ? cr : lf;
}

}  // namespace

TChunkEnd FindChunkEnd(std::string_view bytes, size_t from, bool lookahead) {
  const size_t n = bytes.size();
  // The line starts, the last first; lineEnd is where the line after the
  // break found ends (its own break, or the end of the bytes).
  for (size_t lineEnd = n, p; (p = FindLastBreak(bytes, from, lineEnd)) != kNone; lineEnd = p) {
    const size_t s = p + 1;
    if (s == n || (bytes[p] == '\r' && bytes[s] == '\n')) continue;
    if (!lookahead) return {s, false};
    // A line that is blank as far as the bytes go may be blank to its end.
    if (std::any_of(bytes.begin() + static_cast<ptrdiff_t>(s), bytes.begin() + static_cast<ptrdiff_t>(lineEnd),
                    IsSolid))
      return {s, false};
  }
  for (size_t to = n - (n > 0), q; (q = FindLast(bytes, std::max<size_t>(from, 1), to, ' ')) != kNone; to = q) {
    if (IsSolid(bytes[q - 1]) && IsSolid(bytes[q + 1])) return {q + 1, true};
  }
  return {};
}

TChunkReader::TChunkReader(TByteSource& source, size_t chunkBytes, bool lookahead, bool expandTabs)
    : Source_(source), ChunkBytes_(std::max<size_t>(chunkBytes, 1)), Lookahead_(lookahead), ExpandTabs_(expandTabs) {}

void TChunkReader::Reserve(TChunk& chunk, size_t size) {
  if (chunk.Capacity_ >= size) return;
  const size_t capacity = std::max(size, chunk.Capacity_ + chunk.Capacity_ / 2);
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (chunk.Size_) std::memcpy(data.get(), chunk.Data_.get(), chunk.Size_);
  chunk.Data_ = std::move(data);
  chunk.Capacity_ = capacity;
}

void TChunkReader::Fill(TChunk& chunk, size_t size) {
  if (Ended_ || chunk.Size_ >= size) return;
  // A small text needs no more room than itself (and one byte to find its end).
  Reserve(chunk, std::min(size, chunk.Size_ + Source_.SizeHint() + 1));
  while (chunk.Size_ < size) {
    if (chunk.Size_ == chunk.Capacity_) Reserve(chunk, size);
    const size_t n = Source_.Read(chunk.Data_.get() + chunk.Size_, chunk.Capacity_ - chunk.Size_);
    if (n == 0) {
      Ended_ = true;
      return;
    }
    chunk.Size_ += n;
  }
}

std::string_view TChunkReader::Start(size_t size) {
  Fill(Carry_, size);
  return Carry_.Bytes();
}

std::string TChunkReader::ReadWhole() {
  std::string bytes(Carry_.Bytes());
  Carry_.Size_ = 0;
  if (!Ended_)
    bytes += ::ReadWhole(Source_.SizeHint() > bytes.size() ? Source_.SizeHint() - bytes.size() : 0,
                         [this](char* into, size_t room) { return Source_.Read(into, room); });
  Ended_ = true;
  return bytes;
}

size_t TChunkReader::SkipFirstLine(size_t from) {
  size_t length = 0;
  for (;;) {
    std::string_view bytes = Carry_.Bytes();
    const size_t at = std::min(bytes.find('\n', from), bytes.find('\r', from));
    if (at == kNone) {
      length += bytes.size() - from;
      Carry_.Size_ = from = 0;
      Fill(Carry_, ChunkBytes_);
      if (Carry_.Size_ == 0) return length;
      continue;
    }
    // A CR that ends the bytes read may be followed by its LF.
    if (bytes[at] == '\r' && at + 1 == bytes.size()) {
      Fill(Carry_, bytes.size() + 1);
      bytes = Carry_.Bytes();
    }
    const size_t next = at + 1 + (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n');
    std::memmove(Carry_.Data_.get(), bytes.data() + next, bytes.size() - next);
    Carry_.Size_ = bytes.size() - next;
    return length + at - from;
  }
}

size_t TChunkReader::ColumnAfter(std::string_view bytes, size_t column) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c != '\t' && static_cast<signed char>(c) >= 0; }))
    return column + bytes.size();
  std::u16string line;
  AppendDefaultCodePage(line, bytes);
  ControlsToSpaces(line);
  Scratch_.clear();
  AppendTabsExpanded(Scratch_, line, column);
  return column;
}

bool TChunkReader::Next(TChunk& chunk, bool wholeFirstLine) {
  // The bytes read past the last cut begin the chunk.
  chunk.Size_ = 0;
  Reserve(chunk, Carry_.Size_);
  if (Carry_.Size_) std::memcpy(chunk.Data_.get(), Carry_.Data_.get(), Carry_.Size_);
  chunk.Size_ = std::exchange(Carry_.Size_, 0);
  chunk.StartsInLine = CarryInLine_;
  chunk.StartColumn = CarryInLine_ ? CarryColumn_ : 0;
  size_t from = 0, want = ChunkBytes_;
  TChunkEnd end;
  for (;;) {
    Fill(chunk, want);
    const std::string_view bytes = chunk.Bytes();
    if (Ended_ && bytes.size() <= want) {
      if (bytes.empty()) return false;
      chunk.Last = true;
      chunk.EndsInLine = CarryInLine_ = false;
      return true;
    }
    // The cut is looked for in the first want bytes, which may be fewer
    // than those read ahead.
    const std::string_view window = bytes.substr(0, want);
    if (wholeFirstLine) {
      const size_t lf = window.find('\n', from), cr = window.find('\r', from);
      if (std::min(lf, cr) != kNone) {
        from = std::min(lf, cr);
        wholeFirstLine = false;
      }
    }
    if (!wholeFirstLine) {
      end = FindChunkEnd(window, from, Lookahead_);
      if (end.At) break;
    }
    // No cut yet: look further, only where a cut can be now.
    from = std::max(from, window.size() - std::min<size_t>(window.size(), 2));
    want = window.size() + ChunkBytes_;
  }
  const std::string_view bytes = chunk.Bytes();
  Reserve(Carry_, bytes.size() - end.At);
  std::memcpy(Carry_.Data_.get(), bytes.data() + end.At, bytes.size() - end.At);
  Carry_.Size_ = bytes.size() - end.At;
  chunk.Size_ = end.At;
  chunk.Last = false;
  chunk.EndsInLine = CarryInLine_ = end.InsideLine;
  if (end.InsideLine && ExpandTabs_) {
    // The column of the cut, counted from the start of its line.
    const size_t lineBreak = FindLastBreak(bytes, 0, end.At);
    CarryColumn_ = lineBreak != kNone
                       ? ColumnAfter(bytes.substr(lineBreak + 1, end.At - lineBreak - 1), 0)
                       : ColumnAfter(bytes.substr(0, end.At), chunk.StartsInLine ? chunk.StartColumn : 0);
  }
  return true;
}
