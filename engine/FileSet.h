// File-set conversion: one file, a wildcard set or a folder tree, each file
// through the converter, with output names derived from the sources.
#pragma once

#include <string>
#include <string_view>

// Converts every entry matching Source (see ListEntries), descending into
// folders. Each file becomes the folder part of the current Destination +
// its base name + ".html", optionally confirmed in the "Save HTML" prompt. A
// file whose page would be the file itself is skipped, and a folder already
// being converted (a link back up the tree) or written into is not entered.
// Errors of the converter end the whole call, with the pages of the files
// before in place and none of a later one. Where names cannot hold a
// double quote (Windows), one in either path is read as an apostrophe.
void ConvertFiles(std::u16string Source, std::u16string Destination);

// How many pages of a wildcard set or a tree are written at once while no
// name is confirmed: 0 (the start value) for the machine's threads, at most
// four; 1 converts the files one by one. The pages go in place in the
// listing's order whatever the count, so the result is the same.
void SetPageWorkers(unsigned count);

// S with every double quote replaced by an apostrophe.
std::u16string DoubleToSingleQuotes(std::u16string_view S);
