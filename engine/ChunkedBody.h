// The body of a large text rendered on several threads: the text's bytes are
// cut into chunks at line starts, workers render the chunks, and the calling
// thread writes the rendered pieces in the text's order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How a conversion cuts its text. Conversions read it when they start; tests
// set it to force tiny chunks on small texts.
struct TChunking {
  size_t MinTextBytes = size_t{4} << 20;  // smaller texts are rendered in one piece
  size_t ChunkBytes = size_t{512} << 10;  // the least size of a chunk but the last
  unsigned Workers = 0;                   // 0: one per usable processor, at most kMaxWorkers
  static constexpr unsigned kMaxWorkers = 4;
};
TChunking& Chunking();

// The workers for a text of size bytes; 1 renders it in one piece, as it
// always was.
unsigned ChunkWorkers(const TChunking& chunking, size_t size);

// The offsets in text at which its chunks after the first start, in order.
// Each is at least chunkBytes after the one before (or after 0) and is the
// start of a line that holds a byte above the space other than DEL: never
// between a CR and its LF, never inside a UTF-8 sequence, and a chunk's last
// line is always followed by a line that is not blank. text starts at a
// line's start.
std::vector<size_t> ChunkStarts(std::string_view text, size_t chunkBytes);

// Renders the chunks of text that starts cut apart, render(chunk, last, out)
// appending a chunk's piece to out (empty on the call), on up to workers
// threads with a few chunks in flight, and calls write(piece) with each piece
// on the calling thread in the order of the chunks. An exception from render
// or write stops the workers and comes out of this call.
using TRenderChunk = std::function<void(std::string_view chunk, bool last, std::u16string& out)>;
using TWritePiece = std::function<void(std::u16string_view piece)>;
void RenderChunks(std::string_view text, const std::vector<size_t>& starts, unsigned workers,
                  const TRenderChunk& render, const TWritePiece& write);
