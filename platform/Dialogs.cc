/*
 * Sends every dialog call through one backend held in a slot, which falls back to the text dialogs
 * until SetDialogBackend installs another. The text backend writes each box to standard error with
 * MessageLines, dropping the caption. It asks InputQuery's prompt on the terminal, and answers
 * Cancel when standard input is not a terminal.
 */
#include "platform/Dialogs.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "common/PathRules.h"
#include "common/VantrilStrings.h"
#include "platform/BackendSlot.h"
#include "platform/ProgramPath.h"
#include "platform/Terminal.h"

namespace {

TBackendSlot<TDialogBackend>& Slot() {
  // A function-local static, so a backend exists on the first call, whatever order statics start
  // in.
  static TBackendSlot<TDialogBackend> slot(&MakeTextDialogs);
  return slot;
}

TDialogBackend& Current() { return Slot().Current(); }

// The name messages go out under: the running program's file name without
// a ".exe".
std::string ProgramName() {
  std::u16string name = ExtractFileName(ProgramPath());
  // The ".exe" suffix is matched without regard to letter case, and only on a name longer than the
  // suffix, so a name of just ".exe" stays whole.
  if (name.size() > 4 && SameTextAscii(std::u16string_view(name).substr(name.size() - 4), u".exe"))
    name.resize(name.size() - 4);
  return name.empty() ? std::string("quorvel") : ToUtf8(name);
}

// Boxes on standard error; the prompt on the terminal, or Cancel without one.
class TTextDialogs final : public TDialogBackend {
 public:
  void ShowMessage(std::u16string_view, std::u16string_view text) override {
    std::fputs(MessageLines(text).c_str(), stderr);
  }
  void ShowError(std::u16string_view caption, std::u16string_view text) override { ShowMessage(caption, text); }
  void ShowNotice(std::u16string_view caption, std::u16string_view text) override { ShowMessage(caption, text); }
  // The box detail is left out, and the message goes out as ShowMessage's text.
  void ShowFailure(std::u16string_view message, std::u16string_view) override { ShowMessage(u"", message); }

  bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) override {
    if (!InputIsTerminal()) return false;
    std::fprintf(stderr, "%s (Enter or Ctrl-D keeps it, \"-\" skips the file)\n%s [%s]: ", ToUtf8(caption).c_str(),
                 ToUtf8(prompt).c_str(), ToUtf8(value).c_str());
    std::fflush(stderr);
    std::string answer;
    // At end of input the answer is false, which leaves the value unchanged, and a line break ends
    // the prompt's line.
    if (!std::getline(std::cin, answer)) {
      std::fputc('\n', stderr);
      return false;
    }
    // "-" clears the value, an empty line keeps the proposal, and any other answer replaces it,
    // cut to 255 units.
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

void TDialogBackend::ShowFailure(std::u16string_view message, std::u16string_view boxDetail) {
  if (boxDetail.empty()) {
    ShowError(u"Application Error", message);
    return;
  }
  // The detail comes first, on a line of its own above the message.
  ShowError(u"Application Error", std::u16string(boxDetail) + u"\n" + std::u16string(message));
}

std::string MessageLines(std::u16string_view text) {
  // The name is worked out once, on first use.
  static const std::string name = ProgramName();
  // Only one trailing line break is dropped, so the text gives no empty last line: "a\nb\n"
  // becomes "quorvel: a\nquorvel: b\n", and an empty text still writes one line, "quorvel: \n".
  if (text.ends_with(u'\n')) text.remove_suffix(1);
  std::string lines;
  for (size_t start = 0;;) {
    const size_t end = text.find(u'\n', start);
    lines += name + ": " + ToUtf8(text.substr(start, end == std::u16string_view::npos ? end : end - start)) + "\n";
    if (end == std::u16string_view::npos) return lines;
    start = end + 1;
  }
}

void ShowMessage(std::u16string_view caption, std::u16string_view text) { Current().ShowMessage(caption, text); }
void ShowError(std::u16string_view caption, std::u16string_view text) { Current().ShowError(caption, text); }
void ShowNotice(std::u16string_view caption, std::u16string_view text) { Current().ShowNotice(caption, text); }
void ShowFailure(std::u16string_view message, std::u16string_view boxDetail) {
  Current().ShowFailure(message, boxDetail);
}
bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) {
  return Current().InputQuery(caption, prompt, value);
}
