#include "platform/DirectoryListing.h"

#include "common/PathRules.h"

namespace {

bool MatchesCaseSensitive(std::u16string_view name, std::u16string_view pattern) {
  // Greedy matching with one backtrack point: linear for patterns with one
  // star, and never worse than name length times pattern length.
  size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    // A star in the pattern is always a wildcard, even where the name holds
    // a star of its own.
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++, starN = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n, ++p;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1, n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
  if (pattern == u"*.*") return true;
  // Both sides in one case: the wildcards have none, so they stay as they are.
  if (NamesIgnoreCase) return MatchesCaseSensitive(FoldNameCase(name), FoldNameCase(pattern));
  return MatchesCaseSensitive(name, pattern);
}
