// A terminal program's standard streams are its terminal's already.
#include "platform/ParentConsole.h"

struct TParentConsole::TState {};

TParentConsole::TParentConsole() = default;
TParentConsole::~TParentConsole() = default;
