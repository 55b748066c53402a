// The error kinds the program raises. Each names itself, so the error box
// can say what went wrong; the message is UTF-8.
#pragma once

#include <stdexcept>
#include <string>

// Base of every error the program raises on purpose.
class EQuorvelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* Kind() const noexcept { return "EQuorvelError"; }
};

// Name is a class name, which parentheses would not leave one.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define QUORVEL_ERROR_KIND(Name)                                 \
  class Name : public EQuorvelError {                            \
   public:                                                       \
    using EQuorvelError::EQuorvelError;                          \
    const char* Kind() const noexcept override { return #Name; } \
  }
// NOLINTEND(bugprone-macro-parentheses)

// A file could not be opened for reading.
QUORVEL_ERROR_KIND(EFileOpenError);
// A file could not be created for writing.
QUORVEL_ERROR_KIND(EFileCreateError);
// Writing to an open file failed.
QUORVEL_ERROR_KIND(EStreamWriteError);
// The settings file refused a write.
QUORVEL_ERROR_KIND(ESettingsFileError);
// The registry store refused a read or a write, or held a value of the wrong type.
QUORVEL_ERROR_KIND(ERegistryError);

#undef QUORVEL_ERROR_KIND

// `Cannot open file "%s". %s` with the path and the system's reason.
EFileOpenError FileOpenError(const std::string& path, int err);
// The same with a reason of the program's own.
EFileOpenError FileOpenError(const std::string& path, const char* reason);
// `Cannot create file "%s". %s` with the path and the system's reason.
EFileCreateError FileCreateError(const std::string& path, int err);
EFileCreateError FileCreateError(const std::string& path, const char* reason);
EStreamWriteError StreamWriteError(const std::string& path, int err);
EStreamWriteError StreamWriteError(const std::string& path, const char* reason);
