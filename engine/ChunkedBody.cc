#include "engine/ChunkedBody.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>

#include "common/Processors.h"
#include "common/WorkerPool.h"

TChunking& Chunking() {
  static TChunking chunking;
  return chunking;
}

unsigned ChunkWorkers(const TChunking& chunking, size_t size) {
  if (size < chunking.MinTextBytes) return 1;
  const unsigned workers = chunking.Workers ? chunking.Workers : std::min(UsableProcessors(), TChunking::kMaxWorkers);
  return std::max(workers, 1u);
}

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// The first line start at or after from (text.size() when there is none):
// from itself when a line ends right before it, else the position after the
// next line's break, CR LF taken as one.
size_t NextLineStart(std::string_view text, size_t from) {
  if (from == 0) return 0;
  size_t i = from - 1;
  while (i < text.size() && !IsBreak(text[i])) ++i;
  if (i == text.size()) return i;
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  return i + 1;
}

}  // namespace

std::vector<size_t> ChunkStarts(std::string_view text, size_t chunkBytes) {
  std::vector<size_t> starts;
  chunkBytes = std::max<size_t>(chunkBytes, 1);
  size_t previous = 0;
  while (text.size() - previous > chunkBytes) {
    size_t at = NextLineStart(text, previous + chunkBytes);
    // A line is blank exactly when its bytes are all spaces, controls or DEL
    // (which the reading makes a space): every byte above 0x7F decodes to a
    // character above the space. Blank lines are passed over, so that the
    // rule that looks one line ahead never needs the next chunk's blank line.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; };
    for (;;) {
      size_t end = at;
      while (end < text.size() && !IsBreak(text[end]) && blank(text[end])) ++end;
      if (end == text.size()) at = end;  // blank to the end: no chunk starts in it
      if (at == text.size() || !IsBreak(text[end])) break;
      at = NextLineStart(text, end + 1);
    }
    if (at >= text.size()) break;
    starts.push_back(at);
    previous = at;
  }
  return starts;
}

namespace {

// One chunk's piece, rendered on a pool thread or by the writer while it waits.
class TChunkTask final : public TPoolTask {
 public:
  const TRenderChunk* Render = nullptr;
  std::string_view Chunk;
  bool Last = false;
  std::u16string Piece;
  std::exception_ptr Error;

  void Run() override {
    try {
      (*Render)(Chunk, Last, Piece);
    } catch (...) {
      Error = std::current_exception();
    }
  }
};

}  // namespace

void RenderChunks(std::string_view text, const std::vector<size_t>& starts, unsigned workers,
                  const TRenderChunk& render, const TWritePiece& write) {
  const size_t count = starts.size() + 1;
  auto chunk = [&](size_t i) {
    const size_t from = i ? starts[i - 1] : 0, to = i < starts.size() ? starts[i] : text.size();
    return text.substr(from, to - from);
  };
  if (workers > count) workers = static_cast<unsigned>(count);
  auto inOnePiece = [&] {
    std::u16string piece;
    for (size_t i = 0; i < count; ++i) {
      piece.clear();
      render(chunk(i), i + 1 == count, piece);
      write(piece);
    }
  };
  if (workers <= 1) return inOnePiece();

  // Chunk i is rendered into task i % ring, queued again only once the
  // writer is done with chunk i - ring: no more than ring pieces are held,
  // and each task's buffer is reused. The tasks outlive the pool, which
  // leaves those not started alone when an error ends the call.
  const size_t ring = 2 * size_t{workers};
  std::vector<TChunkTask> tasks(std::min(ring, count));
  std::unique_ptr<TWorkerPool> pool;
  try {
    pool = std::make_unique<TWorkerPool>(workers - 1);  // the writer renders too while it waits
  } catch (const std::system_error&) {
    return inOnePiece();  // no thread to be had
  }
  auto queue = [&](size_t i) {
    TChunkTask& task = tasks[i % ring];
    task.Render = &render;
    task.Chunk = chunk(i);
    task.Last = i + 1 == count;
    task.Piece.clear();
    pool->Add(task);
  };
  for (size_t i = 0; i < tasks.size(); ++i) queue(i);
  for (size_t i = 0; i < count; ++i) {
    TChunkTask& task = tasks[i % ring];
    pool->Wait(task);
    if (task.Error) std::rethrow_exception(task.Error);
    write(task.Piece);
    if (i + ring < count) queue(i + ring);
  }
}
