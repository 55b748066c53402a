/*
 * Finds the build's programs in the build's one program folder, and puts a program into a folder
 * of a test's own.
 */
#include "tests/ProgramRun.h"

#include "platform/ProgramPath.h"
#include "tests/TempDir.h"

std::filesystem::path BuiltProgram(std::u16string_view name) {
  return std::filesystem::path(ProgramDir() + std::u16string(name));
}

std::filesystem::path InstallProgram(const std::filesystem::path& built, const std::filesystem::path& folder,
                                     const std::string& name) {
  std::filesystem::create_directories(folder);
  const auto target = folder / Utf8Path(name);
  std::error_code ec;
  std::filesystem::create_hard_link(built, target, ec);
  // A hard link can fail, for instance across file systems or where the target already exists; the
  // copy then replaces any file there.
  if (ec) std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}
