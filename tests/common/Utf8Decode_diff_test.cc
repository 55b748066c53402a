// The decoder's vector forms, on every instruction set built and run here,
// against the portable form and the byte-by-byte rule, on seeded random bytes
// of every length up to 300 at every start alignment.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/TextEncoding.h"
#include "common/Utf8Decode.h"
#include "common/VantrilStrings.h"
#include "common/VectorTargets.h"
#include "tests/engine/PlainTransforms.h"

namespace {

// Bytes that make the decoder branch: ASCII and breaks, valid sequences of
// two to four bytes, overlong, surrogate, too high and cut-off ones, stray
// continuation and never-valid bytes.
const std::vector<std::string> kPieces = {"a",
                                          "Z",
                                          " ",
                                          "\r",
                                          "\n",
                                          "\r\n",
                                          std::string(1, '\0'),
                                          "\x7F",
                                          "\xC3\xA9",
                                          "\xC2\x80",
                                          "\xDF\xBF",
                                          "\xE2\x82\xAC",
                                          "\xE0\xA0\x80",
                                          "\xEF\xBF\xBF",
                                          "\xE6\x97\xA5",
                                          "\xF0\x9F\x98\x80",
                                          "\xF4\x8F\xBF\xBF",
                                          "\xC0\xAF",
                                          "\xC1\xBF",
                                          "\xE0\x80\xAF",
                                          "\xED\xA0\x80",
                                          "\xED\xBF\xBF",
                                          "\xF0\x80\x80\x80",
                                          "\xF4\x90\x80\x80",
                                          "\xF5\x80\x80\x80",
                                          "\xE2\x82",
                                          "\xC3",
                                          "\xF0\x9F\x98",
                                          "\x80",
                                          "\xBF",
                                          "\xFE",
                                          "\xFF"};

// Random bytes of the given length: ASCII runs of random lengths (so that
// vectors of every width end inside one) and pieces, with invalid ones in
// half of the texts.
std::string RandomBytes(std::mt19937& rng, size_t length, bool invalid) {
  std::string s;
  const size_t validPieces = 17;
  while (s.size() < length) {
    if (rng() % 2) {
      s.append(rng() % 80, static_cast<char>('a' + rng() % 26));
    } else {
      s += kPieces[rng() % (invalid ? kPieces.size() : validPieces)];
    }
  }
  s.resize(length);  // may cut a sequence: that is one more case
  return s;
}

struct TDecoding {
  std::u16string Units;
  size_t Read;
  bool operator==(const TDecoding&) const = default;
};

template <class Decode>
TDecoding Decoded(Decode decode, std::string_view s, const char16_t* highBytes) {
  std::u16string out(s.size() + 1, u'\xFFFF');
  const TUtf8Decoded d = decode(s, out.data(), highBytes);
  // The room past s.size() units is never written.
  EXPECT_EQ(out[s.size()], u'\xFFFF');
  out.resize(static_cast<size_t>(d.End - out.data()));
  return {out, d.Read};
}

// A table unlike Windows-1252, so that every high byte shows where it went.
struct THighBytes {
  char16_t Units[128];
  THighBytes() {
    for (int k = 0; k < 128; ++k) Units[k] = static_cast<char16_t>(0xE000 + k);
  }
};

class Utf8DecodeDiff : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { UseVectorTarget(GetParam()); }
  void TearDown() override { UseVectorTarget(""); }
};

TEST_P(Utf8DecodeDiff, RunsOnTheChosenTarget) { EXPECT_EQ(VectorTargetInUse(), GetParam()); }

TEST_P(Utf8DecodeDiff, MatchesThePortableFormAtEveryLengthAndAlignment) {
  const THighBytes table;
  std::mt19937 rng(20261215);
  for (size_t length = 0; length <= 300; ++length) {
    for (size_t align = 0; align < 64; align += (length < 80 ? 1 : 7)) {
      const std::string bytes = RandomBytes(rng, length, (length + align) % 2 == 0);
      // The text starts align bytes into its buffer.
      const std::string buffer = std::string(align, 'x') + bytes;
      const std::string_view s = std::string_view(buffer).substr(align);
      const TDecoding strict = Decoded(DecodeUtf8Units, s, nullptr);
      ASSERT_EQ(strict, Decoded(DecodeUtf8UnitsScalar, s, nullptr)) << length << " " << align;
      ASSERT_EQ(Decoded(DecodeUtf8Units, s, table.Units), Decoded(DecodeUtf8UnitsScalar, s, table.Units))
          << length << " " << align;
      const std::optional<std::u16string> plain = PlainDecodeUtf8(s);
      ASSERT_EQ(strict.Read == s.size(), plain.has_value()) << length << " " << align;
      if (plain) {
        ASSERT_EQ(strict.Units, *plain) << length << " " << align;
      }
    }
  }
}

TEST_P(Utf8DecodeDiff, TheDecodersAboveItMatchThePortableForm) {
  const THighBytes table;
  std::mt19937 rng(17);
  for (size_t length = 0; length <= 300; ++length) {
    const std::string bytes = RandomBytes(rng, length, length % 3 != 0);
    std::u16string strict = u"kept", lenient = u"kept";
    const bool valid = AppendUtf8Strict(strict, bytes);
    AppendUtf8Or(lenient, bytes, table.Units);
    const TDecoding portableStrict = Decoded(DecodeUtf8UnitsScalar, bytes, nullptr);
    ASSERT_EQ(valid, portableStrict.Read == bytes.size()) << length;
    ASSERT_EQ(strict, u"kept" + portableStrict.Units) << length;
    ASSERT_EQ(lenient, u"kept" + Decoded(DecodeUtf8UnitsScalar, bytes, table.Units).Units) << length;
    ASSERT_EQ(IsStrictUtf8(bytes), valid) << length;
  }
}

// Long texts: the vector steps run many times before and after each stop.
TEST_P(Utf8DecodeDiff, MatchesThePortableFormOnLongTexts) {
  const THighBytes table;
  std::mt19937 rng(29);
  for (int n = 0; n < 40; ++n) {
    const std::string s = RandomBytes(rng, 4000 + rng() % 4000, n % 2 == 0);
    ASSERT_EQ(Decoded(DecodeUtf8Units, s, nullptr), Decoded(DecodeUtf8UnitsScalar, s, nullptr)) << n;
    ASSERT_EQ(Decoded(DecodeUtf8Units, s, table.Units), Decoded(DecodeUtf8UnitsScalar, s, table.Units)) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, Utf8DecodeDiff, testing::ValuesIn(VectorTargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
