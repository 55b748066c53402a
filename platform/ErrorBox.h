// The message that ends a run on an error: the error's message, in a box
// under "Application Error" with the error icon. On Windows the box names
// the error first, as the system's programs do: "Exception <kind> in module
// <program> at <address>." on a line before the message.
#pragma once

#include <exception>
#include <string>

#ifdef _WIN32
inline constexpr bool BoxesNameTheError = true;
#else
inline constexpr bool BoxesNameTheError = false;
#endif

// The line that names the error: "Exception <kind> in module <program> at <address>.".
std::u16string ApplicationErrorDetail(const std::exception& error);
// Shows the error through the dialogs (see ShowFailure).
void ShowApplicationError(const std::exception& error);
