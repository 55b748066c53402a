#include "app/ProgramEntry.h"

#include <exception>

#include "common/PathRules.h"
#include "common/VantrilStrings.h"
#include "engine/FileSet.h"
#include "engine/Quorvel.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBox.h"

std::vector<std::u16string> CountedArguments(std::vector<std::u16string> args) {
  std::erase_if(args, [](const std::u16string& arg) { return arg.empty(); });
  return args;
}

namespace {

int RunMode(const std::vector<std::u16string>& args, const std::function<int()>& interactiveStart) {
  const size_t N = args.size();
  const std::u16string A1 = N > 0 ? args[0] : u"";
  const std::u16string A2 = N > 1 ? args[1] : u"";
  if (N == 2 && ContainsStr(A2, u".htm")) {
    ConvertFiles(A1, A2);
    ShowMessage(u"Success", A1 + u" converted to " + A2);
  } else if (ContainsStr(A1, u".htm")) {
    ShowMessage(u"Invalid File", u"Cannot convert HTML files.");
  } else if (N == 2) {
    ConvertFiles(A1, A2);
  } else if (N == 1) {
    ConvertFiles(A1, ChangeFileExt(A1, u".html"));
  } else {
    return interactiveStart();
  }
  return 0;
}

}  // namespace

int RunProgram(const std::vector<std::u16string>& args, const std::function<int()>& interactiveStart) {
  try {
    Converter = std::make_unique<TQuorvel>();
    const int code = RunMode(args, interactiveStart);
    Converter.reset();
    return code;
  } catch (const std::exception& error) {
    Converter.reset();
    ShowApplicationError(error);
    return 1;
  }
}
