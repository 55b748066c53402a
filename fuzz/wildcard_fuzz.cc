// The wildcard matcher against the rule, matched by plain recursion: "*"
// matches any run of characters (a run holding "*" or "?" too), "?" exactly
// one character, every other character of the pattern itself, and the whole
// pattern "*.*" every name.
//
// Input: one byte, the pattern's length in bytes; the pattern; the rest is
// the name. Both are read as UTF-8, as names come from the system.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/VantrilStrings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/DirectoryListing.h"

namespace {

// Whether name[n..] matches pattern[p..]; each pair is worked out once, so a
// pattern of many stars stays quick.
class TPlainMatcher {
 public:
  TPlainMatcher(std::u16string_view name, std::u16string_view pattern)
      : Name_(name), Pattern_(pattern), Memo_((name.size() + 1) * (pattern.size() + 1), kUnknown) {}

  bool Matches() { return Pattern_ == u"*.*" || From(0, 0); }

 private:
  static constexpr char kUnknown = 2;

  bool From(size_t n, size_t p) {
    char& known = Memo_[n * (Pattern_.size() + 1) + p];
    if (known == kUnknown) known = Work(n, p);
    return known;
  }
  bool Work(size_t n, size_t p) {
    if (p == Pattern_.size()) return n == Name_.size();
    // A star takes nothing, or one more character and stays.
    if (Pattern_[p] == u'*') return From(n, p + 1) || (n < Name_.size() && From(n + 1, p));
    if (n == Name_.size()) return false;
    return (Pattern_[p] == u'?' || Pattern_[p] == Name_[n]) && From(n + 1, p + 1);
  }

  std::u16string_view Name_, Pattern_;
  std::vector<char> Memo_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  TFuzzInput input(data, size);
  const std::u16string pattern = FromUtf8(input.Bytes(input.Byte()));
  const std::u16string name = FromUtf8(input.Rest());
  const bool plain = TPlainMatcher(name, pattern).Matches();
  FUZZ_CHECK(MatchesPattern(name, pattern) == plain, "name \"" + Shown(name) + "\", pattern \"" + Shown(pattern) +
                                                         "\": should " + (plain ? "match" : "not match"));
  return 0;
}
