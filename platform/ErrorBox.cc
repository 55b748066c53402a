#include "platform/ErrorBox.h"

#include <cstdio>

#include "common/Errors.h"
#include "common/VantrilStrings.h"
#include "platform/Dialogs.h"
#include "platform/PathRules.h"
#include "platform/ProgramPath.h"

std::u16string ApplicationErrorText(const std::exception& error) {
  const auto* own = dynamic_cast<const EQuorvelError*>(&error);
  const char* kind = own ? own->Kind() : "Exception";
  // The address of the error object stands for the code address, which a
  // portable program cannot know; it tells errors apart in a report.
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&error));
  return u"Exception " + FromUtf8(kind) + u" in module " + ExtractFileName(ProgramPath()) + u" at " +
         FromUtf8(address) + u".\n" + FromUtf8(error.what());
}

void ShowApplicationError(const std::exception& error) {
  ShowError(u"Application Error", ApplicationErrorText(error));
}
