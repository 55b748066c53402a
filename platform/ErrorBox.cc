#include "platform/ErrorBox.h"

#include <cstdio>

#include "common/Errors.h"
#include "common/PathRules.h"
#include "common/VantrilStrings.h"
#include "platform/Dialogs.h"
#include "platform/ProgramPath.h"

std::u16string ApplicationErrorDetail(const std::exception& error) {
  const auto* own = dynamic_cast<const EQuorvelError*>(&error);
  const char* kind = own ? own->Kind() : "Exception";
  // The address of the error object stands for the code address, which a
  // portable program cannot know; it tells errors apart in a report.
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&error));
  std::u16string text = u"Exception ";
  text.append(FromUtf8(kind)).append(u" in module ").append(ExtractFileName(ProgramPath()));
  text.append(u" at ").append(FromUtf8(address)).append(u".");
  return text;
}

void ShowApplicationError(const std::exception& error) {
  ShowFailure(FromUtf8(error.what()), BoxesNameTheError ? ApplicationErrorDetail(error) : std::u16string());
}
