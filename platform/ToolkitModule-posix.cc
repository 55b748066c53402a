// Opens the toolkit module with the system's loader. The build installs it
// at QUORVEL_TOOLKIT_MODULE relative to the programs' folder, and lays out
// its own folder the same way.
#include "platform/ToolkitModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/VantrilStrings.h"
#include "platform/ProgramPath.h"

namespace {

// The module as the first call found it: open, or why it is not.
struct TOpenedModule {
  void* Handle = nullptr;
  std::string Failure;
};

TOpenedModule Open() {
  TOpenedModule opened;
  // The folder the system resolved the running program's file in; nothing
  // of the environment or the working folder goes into the path.
  const std::string folder = ToUtf8(ProgramDir());
  if (folder.empty() || folder.front() != '/') {
    opened.Failure = "the program's own folder is unknown";
    return opened;
  }
  const std::string file = std::filesystem::path(folder + QUORVEL_TOOLKIT_MODULE).lexically_normal().string();
  // Every symbol bound now, so that a module that does not fit fails here
  // rather than at its first box.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    opened.Failure = error ? error : file + ": does not open";
    return opened;
  }
  using TBuildEntry = decltype(QuorvelToolkitBuild);
  auto* build = reinterpret_cast<TBuildEntry*>(::dlsym(handle, "QuorvelToolkitBuild"));
  const char* version = build ? build() : "none";
  if (std::strcmp(version, QUORVEL_VERSION_TEXT) != 0) {
    // It stays loaded, unused: closing it would tear down the static state
    // its libraries have just set up, and orphan what they allocated.
    opened.Failure = file + ": a module of version " + version + ", not " + QUORVEL_VERSION_TEXT;
    return opened;
  }
  opened.Handle = handle;
  return opened;
}

const TOpenedModule& Module() {
  static const TOpenedModule module = [] {
    TOpenedModule opened = Open();
    if (!opened.Handle)
      std::fputs(MessageLines(u"the window toolkit did not load, so boxes show here and there is no window: " +
                              FromUtf8(opened.Failure))
                     .c_str(),
                 stderr);
    return opened;
  }();
  return module;
}

bool Tried = false;

}  // namespace

void* ToolkitModuleEntry(const char* name) {
  Tried = true;
  const TOpenedModule& module = Module();
  return module.Handle ? ::dlsym(module.Handle, name) : nullptr;
}

bool IsToolkitModuleOpen() { return Tried && Module().Handle; }
