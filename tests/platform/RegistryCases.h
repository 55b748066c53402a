// What both forms of the registry's tests build their cases from: a value's
// bytes as the registry stores a string, and the message an action raises.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/Errors.h"
#include "common/TextEncoding.h"

// UTF-16 LE without a mark, as a string value's data.
inline std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  AppendUtf16LE(bytes, text);
  return bytes;
}

// The message of the ERegistryError that action raises.
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ERegistryError& e) {
    return e.what();
  }
  return "(nothing raised)";
}
