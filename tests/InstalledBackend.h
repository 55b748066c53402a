// Installs a fresh test backend of a platform service for the life of the
// guard, and puts the previous one back afterwards.
#pragma once

#include <memory>

// TTest derives from TBackend; Install is the service's installing function.
template <typename TTest, typename TBackend, std::unique_ptr<TBackend> (*Install)(std::unique_ptr<TBackend>)>
class TInstalledBackend {
 public:
  TInstalledBackend() {
    auto backend = std::make_unique<TTest>();
    Test_ = backend.get();
    Previous_ = Install(std::move(backend));
  }
  ~TInstalledBackend() { Install(std::move(Previous_)); }
  TInstalledBackend(const TInstalledBackend&) = delete;
  TInstalledBackend& operator=(const TInstalledBackend&) = delete;

  TTest& operator*() { return *Test_; }
  TTest* operator->() { return Test_; }

 private:
  TTest* Test_;
  std::unique_ptr<TBackend> Previous_;
};
