/*
 * Records every box and prompt in UTF-8, and answers prompts from the queue of answers set in
 * advance.
 */
#include "tests/TestDialogs.h"

#include "common/VantrilStrings.h"

void TTestDialogs::ShowMessage(std::u16string_view caption, std::u16string_view text) {
  Boxes.push_back({ToUtf8(caption), ToUtf8(text), false});
}

void TTestDialogs::ShowError(std::u16string_view caption, std::u16string_view text) {
  Boxes.push_back({ToUtf8(caption), ToUtf8(text), true});
}

void TTestDialogs::ShowNotice(std::u16string_view caption, std::u16string_view text) {
  // The fourth field marks a notice; Error stays false.
  Boxes.push_back({ToUtf8(caption), ToUtf8(text), false, true});
}

bool TTestDialogs::InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) {
  // Proposed keeps the value as it came in, before any answer overwrites it.
  Prompts.push_back({ToUtf8(caption), ToUtf8(prompt), ToUtf8(value)});
  // With an empty queue, value is left untouched and the prompt counts as OK.
  if (Answers.empty()) return true;
  auto answer = std::move(Answers.front());
  Answers.pop_front();
  if (!answer) return false;
  value = FromUtf8(*answer);
  return true;
}
