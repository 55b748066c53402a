// The body of a text read and rendered a chunk at a time: the text's bytes
// are read in pieces into reused buffers and cut into chunks at places where
// rendering the chunks apart gives what rendering the whole text gives, so a
// text of any size needs only a few chunks in memory, and several threads
// can render them at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/FileBytes.h"

// How a conversion reads and cuts its text. Conversions read it when they
// start; tests set it to force tiny chunks on small texts.
struct TChunking {
  size_t MinTextBytes = size_t{4} << 20;  // smaller texts are rendered on the calling thread alone
  size_t ChunkBytes = size_t{128} << 10;  // how much is read for a chunk before it is cut
  unsigned Workers = 0;                   // 0: DefaultWorkers()
  // The text read whole and rendered in one piece: the plain form that the
  // chunked one is held against.
  bool Whole = false;
  // A first line longer than this is not held, but read again in pieces
  // each time the page shows it.
  size_t FirstLineBytes = size_t{256} << 10;
};
TChunking& Chunking();

// The workers for a text of about size bytes; 1 renders it on the calling
// thread, as a page written on a pool's thread always is.
unsigned ChunkWorkers(const TChunking& chunking, size_t size);

// Where a chunk may end: at the start of a line, or inside a line after a
// single space.
struct TChunkEnd {
  size_t At = 0;  // 0: nowhere
  bool InsideLine = false;
};

// The last place after from and before the end of bytes at which a chunk
// that begins bytes may end: the start of a line (never between a CR and its
// LF) that, with lookahead, holds a byte above the space other than DEL, so
// that a line's end never depends on a blank line in the next chunk; else,
// in the last line, right after a space that has a byte above the space
// other than DEL on each side, which no address and no run of spaces holds.
// bytes starts at a line's start or such a place; UTF-8 sequences are never
// cut, as neither breaks nor spaces are part of one.
TChunkEnd FindChunkEnd(std::string_view bytes, size_t from, bool lookahead);

// A chunk of the text: its bytes, and how it meets the chunks beside it.
struct TChunk {
  std::string_view Bytes() const { return {Data_.get(), Size_}; }
  bool Last = false;          // no line follows it
  bool StartsInLine = false;  // it begins inside a line that the chunk before began
  bool EndsInLine = false;    // its last line goes on in the next chunk
  size_t StartColumn = 0;     // with StartsInLine, the column its first tab counts from

 private:
  friend class TChunkReader;
  std::unique_ptr<char[]> Data_;  // reused from chunk to chunk, never zero-filled
  size_t Size_ = 0, Capacity_ = 0;
};

// Reads a text's bytes from a source and hands them out a chunk at a time.
class TChunkReader {
 public:
  // With lookahead, chunks begin only at lines that are not blank (see
  // FindChunkEnd); with expandTabs, a chunk that begins inside a line is
  // told the column its tabs count from.
  TChunkReader(TByteSource& source, size_t chunkBytes, bool lookahead, bool expandTabs);
  // The text's first bytes, at least size of them unless the text is
  // shorter, read before the first chunk (which begins with them).
  std::string_view Start(size_t size);
  // The whole text from its start, for a text that is not read in chunks;
  // nothing may have been handed out.
  std::string ReadWhole();
  // Reads on past the line that starts at offset from in the text's first
  // bytes, keeping none of it, and returns its length: the next chunk
  // begins with the line after it.
  size_t SkipFirstLine(size_t from);
  // Reads the next chunk into chunk, whose buffer it reuses: about
  // chunkBytes, more when no cut comes sooner (a long line without single
  // spaces, or blank lines with lookahead), the rest of the text when the
  // text ends first. The first chunk, with wholeFirstLine, holds at least
  // the text's first line whole. False when the text is all read.
  bool Next(TChunk& chunk, bool wholeFirstLine = false);

 private:
  // Reads into chunk until it holds at least size bytes or the text ends.
  void Fill(TChunk& chunk, size_t size);
  // Makes room in chunk for size bytes, keeping those it holds.
  static void Reserve(TChunk& chunk, size_t size);
  // The column after bytes, the part of a line that starts at column.
  size_t ColumnAfter(std::string_view bytes, size_t column);

  TByteSource& Source_;
  size_t ChunkBytes_;
  bool Lookahead_, ExpandTabs_;
  bool Ended_ = false;
  TChunk Carry_;  // the bytes read past the last cut
  bool CarryInLine_ = false;
  size_t CarryColumn_ = 0;
  std::u16string Scratch_;
};
