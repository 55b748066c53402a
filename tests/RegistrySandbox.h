// A classes root of the test's own, empty at first, that every TRegistry()
// opens for the object's life: on Windows a key below
// HKEY_CURRENT_USER\Software\QuorvelTest that stands in for
// HKEY_CLASSES_ROOT and is deleted afterwards (Wine shows no
// HKEY_CURRENT_USER\Software\Classes through HKEY_CLASSES_ROOT, so that
// cannot serve); elsewhere the text store in a data folder of its own.
#pragma once

#include <memory>
#include <string>

class TRegistrySandbox {
 public:
  TRegistrySandbox();
  ~TRegistrySandbox();
  TRegistrySandbox(const TRegistrySandbox&) = delete;
  TRegistrySandbox& operator=(const TRegistrySandbox&) = delete;

  // Empties it again.
  void Clear();
  // Where it lies: the key's path below HKEY_CURRENT_USER on Windows, the
  // store's file elsewhere.
  const std::u16string& Location() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};
