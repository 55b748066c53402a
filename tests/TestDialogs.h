// Dialogs for tests: answers queued in advance, every box recorded, so no
// test ever waits on a modal box. Install with TTestDialogs::Install().
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "tests/InstalledBackend.h"

class TTestDialogs final : public TDialogBackend {
 public:
  struct TBox {
    std::string Caption, Text;
    bool Error = false;
    bool Notice = false;  // a box that blocks no window
  };
  struct TPrompt {
    std::string Caption, Prompt, Proposed;
  };

  // Installs a fresh instance for the life of the returned guard.
  using TGuard = TInstalledBackend<TTestDialogs, TDialogBackend, &SetDialogBackend>;
  static TGuard Install() { return TGuard(); }

  // The next prompt answers OK with text (nullopt: Cancel). Without a queued
  // answer a prompt answers OK with the proposal unchanged.
  void SetNextAnswer(std::optional<std::string> text) { Answers.push_back(std::move(text)); }

  std::vector<TBox> Boxes;
  std::vector<TPrompt> Prompts;
  std::deque<std::optional<std::string>> Answers;

  void ShowMessage(std::u16string_view caption, std::u16string_view text) override;
  void ShowError(std::u16string_view caption, std::u16string_view text) override;
  void ShowNotice(std::u16string_view caption, std::u16string_view text) override;
  bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) override;
};
