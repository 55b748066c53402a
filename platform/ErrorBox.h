// The box that ends a run on an error: caption "Application Error", the
// error icon, "Exception <kind> in module <program> at <address>." and the
// error's message on the next line.
#pragma once

#include <exception>
#include <string>

// The box's text for an error.
std::u16string ApplicationErrorText(const std::exception& error);
// Shows that text through the dialogs under "Application Error".
void ShowApplicationError(const std::exception& error);
