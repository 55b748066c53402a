#include "tests/TestShell.h"

#include "common/VantrilStrings.h"

TTestShell::TGuard::TGuard() {
  auto shell = std::make_unique<TTestShell>();
  Shell_ = shell.get();
  Previous_ = SetShellBackend(std::move(shell));
}

TTestShell::TGuard::~TGuard() { SetShellBackend(std::move(Previous_)); }

int TTestShell::OpenDefault(const std::u16string& FileName) {
  Requests.push_back(ToUtf8(FileName));
  return Code;
}
