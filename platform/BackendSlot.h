// The backend in force for one platform service: the one the program (or a
// test) installed, or else the service's default, made on first use.
#pragma once

#include <memory>

template <typename TBackend>
class TBackendSlot {
 public:
  using TFactory = std::unique_ptr<TBackend> (*)();
  explicit TBackendSlot(TFactory makeDefault) : MakeDefault_(makeDefault) {}

  // Installs backend (null: back to the default) and returns the one it replaces.
  std::unique_ptr<TBackend> Install(std::unique_ptr<TBackend> backend) {
    std::swap(Backend_, backend);
    return backend;
  }
  TBackend& Current() {
    if (!Backend_) Backend_ = MakeDefault_();
    return *Backend_;
  }

 private:
  TFactory MakeDefault_;
  std::unique_ptr<TBackend> Backend_;
};
