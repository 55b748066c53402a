/*
 * The running program's folder, cut from the path ProgramPath reports.
 */
#include "platform/ProgramPath.h"

#include "common/PathRules.h"

std::u16string ProgramDir() { return ExtractFilePath(ProgramPath()); }
