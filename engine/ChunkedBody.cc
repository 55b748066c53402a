#include "engine/ChunkedBody.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/Processors.h"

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
    // A line is blank exactly when its bytes are all spaces or controls: every
    // byte above 0x7F decodes to a character above the space. Blank lines are
    // passed over, so that the rule that looks one line ahead never needs the
    // next chunk's blank line.
    for (;;) {
      size_t end = at;
      while (end < text.size() && !IsBreak(text[end]) && static_cast<unsigned char>(text[end]) <= 0x20) ++end;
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

// A chunk's piece on its way from a worker to the writer.
struct TSlot {
  std::u16string Piece;
  std::exception_ptr Error;
  bool Ready = false;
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
  if (workers <= 1) {
    std::u16string piece;
    for (size_t i = 0; i < count; ++i) {
      piece.clear();
      render(chunk(i), i + 1 == count, piece);
      write(piece);
    }
    return;
  }

  // Chunk i goes into slot i % ring; a worker takes it only once the writer
  // is done with chunk i - ring, so that no more than ring pieces are held
  // and each slot's buffer is reused.
  const size_t ring = 2 * size_t{workers};
  std::vector<TSlot> slots(ring);
  std::mutex mutex;
  std::condition_variable slotFree, pieceReady;
  size_t next = 0, written = 0;
  bool stop = false;
  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      slotFree.wait(lock, [&] { return stop || next == count || next < written + ring; });
      if (stop || next == count) return;
      const size_t i = next++;
      TSlot& slot = slots[i % ring];
      lock.unlock();
      try {
        render(chunk(i), i + 1 == count, slot.Piece);
      } catch (...) {
        slot.Error = std::current_exception();
      }
      lock.lock();
      slot.Ready = true;
      pieceReady.notify_all();
    }
  };

  // Stops and joins the workers however this call ends.
  struct TCrew {
    std::mutex& Mutex;
    std::condition_variable& SlotFree;
    bool& Stop;
    std::vector<std::thread> Threads;
    ~TCrew() {
      {
        std::lock_guard lock(Mutex);
        Stop = true;
      }
      SlotFree.notify_all();
      for (std::thread& t : Threads) t.join();
    }
  } crew{mutex, slotFree, stop, {}};
  try {
    for (unsigned k = 0; k < workers; ++k) crew.Threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for; with none, the chunks are rendered here.
    if (crew.Threads.empty()) {
      RenderChunks(text, starts, 1, render, write);
      return;
    }
  }

  for (size_t i = 0; i < count; ++i) {
    TSlot& slot = slots[i % ring];
    {
      std::unique_lock lock(mutex);
      pieceReady.wait(lock, [&] { return slot.Ready; });
    }
    if (slot.Error) std::rethrow_exception(slot.Error);
    write(slot.Piece);
    slot.Piece.clear();
    {
      std::lock_guard lock(mutex);
      slot.Ready = false;
      ++written;
    }
    slotFree.notify_all();
  }
}
