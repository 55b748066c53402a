// File-set conversion: one file, a wildcard set or a folder tree, each file
// through the converter, with output names derived from the sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why a file of a run gives no page.
enum class TPassReason {
  NoText,      // it holds no text (see HoldsNoText)
  NoLines,     // a text without lines
  UpToDate,    // its page is newer than it and all a page is made from
  ItsOwnPage,  // its page would be the file itself
};

// What a run tells its caller as it goes, in the listing's order.
class TFileSetObserver {
 public:
  virtual ~TFileSetObserver() = default;
  // The entry at page is not a page Quorvel wrote: it is left as it is, and
  // the text it would have been made from is not converted.
  virtual void Kept(const std::u16string& page) = 0;
  // The page of source is in place (in a dry run: would be).
  virtual void Written(const std::u16string& source, const std::u16string& page) = 0;
  virtual void PassedOver(const std::u16string& source, TPassReason reason) = 0;
  // The run lists the folder, for the files in it.
  virtual void Listing(const std::u16string& folder) = 0;
  // A pattern of the caller's matches nothing.
  virtual void NothingMatches(const std::u16string& pattern) = 0;
};

// How a run treats what it finds.
struct TFileSetOptions {
  // Replace what lies at a page's path even when Quorvel did not write it.
  bool Force = false;
  // Tell what would be written and passed over, and write nothing: no page,
  // no folder, no question asked.
  bool DryRun = false;
  // Pass over a text whose page is newer than it, the settings file, the
  // meta tags and the template.
  bool Update = false;
  // Pages written at once (0 and 1 one by one); none: see SetPageWorkers.
  std::optional<unsigned> Workers;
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

// Converts the one file Source into exactly the file Page, by the rules of a
// run for what lies at Page (kept, up to date, its own page) and options.
void ConvertFileTo(const std::u16string& Source, const std::u16string& Page, const TFileSetOptions& options = {});
// The same for a text's bytes that no file holds (standard input's), told
// under name.
void ConvertTextTo(std::string_view bytes, const std::u16string& name, const std::u16string& Page,
                   const TFileSetOptions& options = {});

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
