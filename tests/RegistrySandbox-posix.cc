// The sandbox without a registry: the store in a data folder of the test's
// own, named by XDG_DATA_HOME (and HOME, for the desktop's entries).
#include "tests/RegistrySandbox.h"

#include <filesystem>

#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"

struct TRegistrySandbox::TImpl {
  TTempDir Dir;
  TScopedEnv Env;
  std::u16string Store;
};

TRegistrySandbox::TRegistrySandbox() : Impl_(std::make_unique<TImpl>()) {
  Impl_->Env.Set("XDG_DATA_HOME", (Impl_->Dir / "data").string()).Set("HOME", (Impl_->Dir / "home").string());
  Impl_->Store = Impl_->Dir.U("data/quorvel/classes-root.reg");
}

TRegistrySandbox::~TRegistrySandbox() = default;

void TRegistrySandbox::Clear() { std::filesystem::remove_all(Impl_->Dir / "data"); }

const std::u16string& TRegistrySandbox::Location() const { return Impl_->Store; }
