// Attaching to the console of the process that started the program.
#include "platform/ParentConsole.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// How long a shell that did not wait is given to show its prompt.
constexpr int kPromptWaitMs = 250;

// A handle the program was started with that leads to a file or a pipe.
bool Redirected(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN &&
         !::GetConsoleMode(handle, &mode);
}

// Attaches to the starting process's console; Wine has given it to the
// program already, which the system reports as access denied.
bool AttachToParentsConsole() {
  return ::AttachConsole(ATTACH_PARENT_PROCESS) || ::GetLastError() == ERROR_ACCESS_DENIED;
}

// Types Enter into the console's input: the shell's pending line read ends
// empty and it writes its prompt again, below the program's lines.
void TypeEnter() {
  const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return;
  INPUT_RECORD keys[2] = {};
  for (int k = 0; k < 2; ++k) {
    keys[k].EventType = KEY_EVENT;
    keys[k].Event.KeyEvent.bKeyDown = k == 0;
    keys[k].Event.KeyEvent.wRepeatCount = 1;
    keys[k].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    keys[k].Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(::MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    keys[k].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  ::WriteConsoleInputW(input, keys, 2, &written);
  ::CloseHandle(input);
}

// Whether the line left of the cursor is a shell's prompt: it ends in ">"
// ("C:\>" of cmd), or in "> " (PowerShell's "PS C:\> ").
bool EndsInAPrompt(HANDLE output, COORD cursor, std::wstring* prompt) {
  if (cursor.X <= 0) return false;
  std::wstring line(static_cast<size_t>(cursor.X), L' ');
  DWORD read = 0;
  if (!::ReadConsoleOutputCharacterW(output, line.data(), DWORD(line.size()), COORD{0, cursor.Y}, &read)) return false;
  line.resize(read);
  *prompt = line;
  if (line.ends_with(L' ')) line.pop_back();
  return line.ends_with(L'>');
}

}  // namespace

struct TParentConsole::TState {
  HANDLE Output = INVALID_HANDLE_VALUE;
  UINT CodePage = 0;
  // The prompt the shell showed when the program started, and its row;
  // -1 when it showed none.
  std::wstring Prompt;
  SHORT PromptRow = -1;
};

TParentConsole::TParentConsole() {
  const bool outGiven = Redirected(STD_OUTPUT_HANDLE), errGiven = Redirected(STD_ERROR_HANDLE);
  if ((outGiven && errGiven) || !AttachToParentsConsole()) return;
  auto state = std::make_unique<TState>();
  state->Output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (state->Output == INVALID_HANDLE_VALUE) {
    ::FreeConsole();
    return;
  }
  // The C library's streams and the system's handles both, for whichever
  // the program writes through.
  // In binary, the library hands the UTF-8 bytes to the console as they are
  // (its text mode would read them in the system's code page); the
  // console ends a line at LF alone.
  if (!outGiven) {
    ::SetStdHandle(STD_OUTPUT_HANDLE, state->Output);
    if (std::freopen("CONOUT$", "w", stdout)) ::_setmode(::_fileno(stdout), _O_BINARY);
  }
  if (!errGiven) {
    ::SetStdHandle(STD_ERROR_HANDLE, state->Output);
    if (std::freopen("CONOUT$", "w", stderr)) ::_setmode(::_fileno(stderr), _O_BINARY);
  }
  // The messages are UTF-8; the console shows them so while the program runs.
  state->CodePage = ::GetConsoleOutputCP();
  ::SetConsoleOutputCP(CP_UTF8);

  // A shell does not wait for a program of the window subsystem (cmd at its
  // prompt, PowerShell): its prompt stands on the cursor's line already.
  // The program writes from that line's start, as if the shell had waited.
  // The shell may write its prompt just after starting the program: while
  // the cursor stands at a line's start, a short while is given for it.
  CONSOLE_SCREEN_BUFFER_INFO info;
  bool known = ::GetConsoleScreenBufferInfo(state->Output, &info);
  for (int wait = 0; known && info.dwCursorPosition.X == 0 && wait < kPromptWaitMs / 10; ++wait) {
    ::Sleep(10);
    known = ::GetConsoleScreenBufferInfo(state->Output, &info);
  }
  if (known && EndsInAPrompt(state->Output, info.dwCursorPosition, &state->Prompt)) {
    state->PromptRow = info.dwCursorPosition.Y;
    const COORD lineStart{0, state->PromptRow};
    DWORD cleared = 0;
    ::FillConsoleOutputCharacterW(state->Output, L' ', DWORD(info.dwCursorPosition.X), lineStart, &cleared);
    ::SetConsoleCursorPosition(state->Output, lineStart);
  }
  State_ = std::move(state);
}

TParentConsole::~TParentConsole() {
  if (!State_) return;
  std::fflush(stdout);
  std::fflush(stderr);
  if (State_->PromptRow >= 0) GiveThePromptBack(*State_);
  ::SetConsoleOutputCP(State_->CodePage);
  ::FreeConsole();
}

// The shell's line read is ended with Enter, so that it writes its next
// prompt below the program's lines. Nothing written: the prompt is put back
// as it was, and the read goes on.
void TParentConsole::GiveThePromptBack(const TState& state) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(state.Output, &info)) return;
  if (info.dwCursorPosition.Y == state.PromptRow && info.dwCursorPosition.X == 0) {
    DWORD written = 0;
    ::WriteConsoleW(state.Output, state.Prompt.data(), DWORD(state.Prompt.size()), &written, nullptr);
    return;
  }
  TypeEnter();
}
