/*
 * Builds the messages of the three file error kinds. Each int overload turns an errno into the
 * system's text with strerror and passes it to the matching reason overload, which puts the quoted
 * path in front of it.
 */
#include "common/Errors.h"

#include <cstring>

EFileOpenError FileOpenError(const std::string& path, int err) { return FileOpenError(path, std::strerror(err)); }

EFileOpenError FileOpenError(const std::string& path, const char* reason) {
  // For example, path a.txt with the reason "Not a regular file" gives: Cannot open file "a.txt".
  // Not a regular file
  return EFileOpenError("Cannot open file \"" + path + "\". " + reason);
}

EFileCreateError FileCreateError(const std::string& path, int err) { return FileCreateError(path, std::strerror(err)); }

EFileCreateError FileCreateError(const std::string& path, const char* reason) {
  return EFileCreateError("Cannot create file \"" + path + "\". " + reason);
}

EStreamWriteError StreamWriteError(const std::string& path, int err) {
  return StreamWriteError(path, std::strerror(err));
}

EStreamWriteError StreamWriteError(const std::string& path, const char* reason) {
  return EStreamWriteError("Error writing to \"" + path + "\". " + reason);
}
