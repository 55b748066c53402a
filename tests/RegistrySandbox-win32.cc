// The sandbox on Windows: a fresh key redirected as HKEY_CLASSES_ROOT.
#include "tests/RegistrySandbox.h"

#include <windows.h>

#include <random>
#include <stdexcept>

namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

struct TRegistrySandbox::TImpl {
  std::u16string Path;
  HKEY Root = nullptr;
};

// The key's name is the decimal digits of two random numbers below Software\QuorvelTest, so that
// 123 and 45 give Software\QuorvelTest\12345.
TRegistrySandbox::TRegistrySandbox() : Impl_(std::make_unique<TImpl>()) {
  std::random_device random;
  Impl_->Path = u"Software\\QuorvelTest\\";
  // Every character is a decimal digit, so widening each byte to char16_t gives the same text.
  for (char c : std::to_string(random()) + std::to_string(random())) Impl_->Path.push_back(static_cast<char16_t>(c));
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(Impl_->Path), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Impl_->Root,
                        nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create the tests' registry key");
  // From here on this process's HKEY_CLASSES_ROOT is the new key; if that fails, the key is closed
  // and deleted before raising, so no key is left behind.
  if (::RegOverridePredefKey(HKEY_CLASSES_ROOT, Impl_->Root) != ERROR_SUCCESS) {
    ::RegCloseKey(Impl_->Root);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, Wide(Impl_->Path));
    throw std::runtime_error("cannot redirect the classes root");
  }
}

// The redirection is undone first, then the key is closed and its whole tree deleted.
TRegistrySandbox::~TRegistrySandbox() {
  ::RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  ::RegCloseKey(Impl_->Root);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, Wide(Impl_->Path));
}

// Every key and value below the root goes; the root stays redirected.
void TRegistrySandbox::Clear() { ::RegDeleteTreeW(Impl_->Root, nullptr); }

const std::u16string& TRegistrySandbox::Location() const { return Impl_->Path; }
