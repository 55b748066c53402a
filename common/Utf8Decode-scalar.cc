// Builds without Highway decode with the portable form only.
#include "common/Utf8Decode.h"

TUtf8Decoded DecodeUtf8Units(std::string_view s, char16_t* out, const char16_t* highBytes) {
  return DecodeUtf8UnitsScalar(s, out, highBytes);
}
