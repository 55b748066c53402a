// The interactive start: check the context-menu entries, start the registrar
// when they are missing, then run the preferences window until it closes.
#pragma once

// Returns the program's exit code. Raises what the context-menu check raises.
int RunInteractiveStart();
