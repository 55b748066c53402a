// The console a program of the window subsystem was started from.
#pragma once

#include <memory>

// A Windows program of the window subsystem gets no console of its own, so
// what it writes to standard output and error goes nowhere. Started from a
// console (cmd, PowerShell, a script), it writes into that console while
// this object lives: standard output and error that were not redirected
// become the console's. Where the shell did not wait for the program and
// shows its prompt already, the program's lines take the prompt's place
// and the shell is asked for a fresh prompt below them at the end, so the
// console reads as if the shell had waited. Started from Explorer or a
// shortcut, and on Linux, it does nothing.
class TParentConsole {
 public:
  TParentConsole();
  ~TParentConsole();
  TParentConsole(const TParentConsole&) = delete;
  TParentConsole& operator=(const TParentConsole&) = delete;

 private:
  struct TState;
  static void GiveThePromptBack(const TState& state);
  std::unique_ptr<TState> State_;
};
