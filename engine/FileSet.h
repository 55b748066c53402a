// File-set conversion: one file, a wildcard set or a folder tree, each file
// through the converter, with output names derived from the sources.
#pragma once

#include <string>
#include <string_view>

// What a run tells its caller about the files it does not convert, in the
// listing's order.
class TFileSetObserver {
 public:
  virtual ~TFileSetObserver() = default;
  // The entry at page is not a page Quorvel wrote: it is left as it is, and
  // the text it would have been made from is not converted.
  virtual void Kept(const std::u16string& page) = 0;
};

// How a run treats what it finds.
struct TFileSetOptions {
  // Replace what lies at a page's path even when Quorvel did not write it.
  bool Force = false;
  TFileSetObserver* Observer = nullptr;
};

// Converts every entry matching Source (see ListEntries), descending into
// folders. Each file becomes the folder part of the current Destination +
// its base name + ".html", optionally confirmed in the "Save HTML" prompt.
//
// What is passed over: a file whose page would be the file itself; a file
// of a listing that holds no text (no byte-order mark, a NUL among its first
// 8,000 bytes); a folder already being converted (a link back up the tree);
// a folder link that leads out of the folder the run started from; a folder
// that pages of the run go into, other than the texts' own. What is kept:
// an entry at a page's path that is neither a folder nor a page Quorvel
// wrote (a regular file that begins with a byte-order mark), unless
// options.Force; a link there is replaced itself, never written through.
//
// Errors of the converter end the whole call, with the pages of the files
// before in place and none of a later one. Where names cannot hold a
// double quote (Windows), one in either path is read as an apostrophe.
void ConvertFiles(std::u16string Source, std::u16string Destination, const TFileSetOptions& options = {});

// True when Source is a pattern: it holds "*" or "?" and, where names may
// hold those, names no existing entry exactly.
bool IsWildcardSource(const std::u16string& Source);

// A source that names an existing folder with a final delimiter, or as ".",
// "..", "./" or "../" at its end, as the folder named plainly ("docs/" is
// "docs", "." the current folder's full path); a root stays a root, and any
// other source is returned as it is.
std::u16string FolderSourceAsNamed(const std::u16string& Source);

// How many pages of a wildcard set or a tree are written at once while no
// name is confirmed: 0 (the start value) for the machine's threads, at most
// four; 1 converts the files one by one. The pages go in place in the
// listing's order whatever the count, so the result is the same.
void SetPageWorkers(unsigned count);

// S with every double quote replaced by an apostrophe.
std::u16string DoubleToSingleQuotes(std::u16string_view S);
