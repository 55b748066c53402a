#include "common/Errors.h"

#include <cstring>

EFileOpenError FileOpenError(const std::string& path, int err) {
  return EFileOpenError("Cannot open file \"" + path + "\". " + std::strerror(err));
}

EFileCreateError FileCreateError(const std::string& path, int err) {
  return EFileCreateError("Cannot create file \"" + path + "\". " + std::strerror(err));
}

EStreamWriteError StreamWriteError(const std::string& path, int err) {
  return EStreamWriteError("Error writing to \"" + path + "\". " + std::strerror(err));
}
