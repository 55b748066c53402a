#include "platform/Dialogs.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "common/VantrilStrings.h"
#include "platform/BackendSlot.h"
#include "platform/Terminal.h"

namespace {

TBackendSlot<TDialogBackend>& Slot() {
  static TBackendSlot<TDialogBackend> slot(&MakeTextDialogs);
  return slot;
}

TDialogBackend& Current() { return Slot().Current(); }

// Boxes on standard error; the prompt on the terminal, or Cancel without one.
class TTextDialogs final : public TDialogBackend {
 public:
  void ShowMessage(std::u16string_view caption, std::u16string_view text) override {
    std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  }
  void ShowError(std::u16string_view caption, std::u16string_view text) override { ShowMessage(caption, text); }
  void ShowNotice(std::u16string_view caption, std::u16string_view text) override { ShowMessage(caption, text); }

  bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) override {
    if (!InputIsTerminal()) return false;
    std::fprintf(stderr,
                 "%s (Enter or Ctrl-D keeps it, \"-\" skips the file)\n%s [%s]: ", ToUtf8(caption).c_str(),
                 ToUtf8(prompt).c_str(), ToUtf8(value).c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) {
      std::fputc('\n', stderr);
      return false;
    }
    if (answer == "-")
      value.clear();
    else if (!answer.empty())
      value = FromUtf8(answer).substr(0, 255);
    return true;
  }
};

}  // namespace

std::unique_ptr<TDialogBackend> SetDialogBackend(std::unique_ptr<TDialogBackend> backend) {
  return Slot().Install(std::move(backend));
}

std::unique_ptr<TDialogBackend> MakeTextDialogs() { return std::make_unique<TTextDialogs>(); }

void ShowMessage(std::u16string_view caption, std::u16string_view text) { Current().ShowMessage(caption, text); }
void ShowError(std::u16string_view caption, std::u16string_view text) { Current().ShowError(caption, text); }
void ShowNotice(std::u16string_view caption, std::u16string_view text) { Current().ShowNotice(caption, text); }
bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) {
  return Current().InputQuery(caption, prompt, value);
}
