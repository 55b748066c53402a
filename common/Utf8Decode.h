// UTF-8 to UTF-16 decoding with validation, into room the caller gives (one
// unit per byte is always enough). A byte that begins no valid sequence
// becomes highBytes[byte - 0x80]; with highBytes null it ends the decoding.
#pragma once

#include <cstddef>
#include <string_view>

struct TUtf8Decoded {
  char16_t* End;  // the end of what was written
  size_t Read;    // bytes decoded: all of them unless an invalid byte stopped it
};

// The fastest form this machine runs: vector steps where the build has them.
TUtf8Decoded DecodeUtf8Units(std::string_view s, char16_t* out, const char16_t* highBytes);

// The portable form, eight bytes at a time over ASCII; the reference for the
// vector forms.
TUtf8Decoded DecodeUtf8UnitsScalar(std::string_view s, char16_t* out, const char16_t* highBytes);
