// The names both programs agree on: their file names beside each other, and
// the context-menu verb the registrar writes and the converter checks.
#pragma once

#include <string_view>

#ifdef _WIN32
inline constexpr std::u16string_view ConverterFileName = u"Quorvel.exe";
inline constexpr std::u16string_view RegistrarFileName = u"Verbsmith.exe";
#else
inline constexpr std::u16string_view ConverterFileName = u"quorvel";
inline constexpr std::u16string_view RegistrarFileName = u"verbsmith";
#endif

// The entry's name in the file managers' menus.
inline constexpr std::u16string_view ContextVerb = u"Quorvel";
