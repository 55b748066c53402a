/*
 * Keeps one shell backend in force in a slot whose default comes from MakeDesktopShell, and sends
 * each default-action request to it.
 */
#include "platform/ShellOpen.h"

#include "platform/BackendSlot.h"

namespace {

TBackendSlot<TShellBackend>& Slot() {
  static TBackendSlot<TShellBackend> slot(&MakeDesktopShell);
  return slot;
}

}  // namespace

std::unique_ptr<TShellBackend> SetShellBackend(std::unique_ptr<TShellBackend> backend) {
  return Slot().Install(std::move(backend));
}

int ShellOpenDefault(const std::u16string& FileName) { return Slot().Current().OpenDefault(FileName); }
