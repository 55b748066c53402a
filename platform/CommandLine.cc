/*
 * Splits a command line with one left-to-right scan: separators and bare quote pairs are skipped,
 * then a word is gathered, with its quoted stretches copied without their quotes, until a word
 * comes out empty.
 */
#include "platform/CommandLine.h"

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  if (const size_t nul = line.find(u'\0'); nul != std::u16string_view::npos) line = line.substr(0, nul);
  const auto separates = [](char16_t c) { return c <= u' '; };
  std::vector<std::u16string> words;
  size_t at = 0;
  for (;;) {
    for (;;) {
      while (at < line.size() && separates(line[at])) ++at;
      // Without this skip, `a "" b` would gather an empty word after a and end the list there.
      if (line.substr(at, 2) != u"\"\"") break;
      at += 2;
    }
    std::u16string word;
    while (at < line.size() && !separates(line[at])) {
      if (line[at] != u'"') {
        word += line[at++];
        continue;
      }
      const size_t close = line.find(u'"', at + 1);
      const size_t end = close == std::u16string_view::npos ? line.size() : close;
      word.append(line.substr(at + 1, end - at - 1));
      // An unclosed quote runs to the end of the line, so at stops at the line's size.
      at = close == std::u16string_view::npos ? end : end + 1;
    }
    // The end of the line also lands here, with nothing gathered.
    if (word.empty()) return words;
    words.push_back(std::move(word));
  }
}
