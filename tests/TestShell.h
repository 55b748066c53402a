// A shell for tests: every default-action request is recorded and answered
// with a scripted code, so nothing is ever started or opened. Install with
// TTestShell::Install().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ShellOpen.h"
#include "tests/InstalledBackend.h"

class TTestShell final : public TShellBackend {
 public:
  // Installs a fresh instance for the life of the returned guard.
  using TGuard = TInstalledBackend<TTestShell, TShellBackend, &SetShellBackend>;
  static TGuard Install() { return TGuard(); }

  // The paths asked for, in UTF-8, in order.
  std::vector<std::string> Requests;
  // The code every request answers with (success by default).
  int Code = ShellOk;

  int OpenDefault(const std::u16string& FileName) override;
};
