// Running the built programs on Windows: CreateProcessW with one wide
// command line, standard input from NUL, and standard output and error
// through pipes, both emptied while the program runs so that neither fills
// while it waits to write the other.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "common/VantrilStrings.h"
#include "tests/ProgramRun.h"
#include "tests/TempDir.h"

namespace {

// How long a program may run before it is taken for hung.
constexpr DWORD kRunLimitMs = 60000;

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Closes a handle on every path.
struct THandle {
  HANDLE H = nullptr;
  THandle() = default;
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Close(); }
  void Close() {
    if (H && H != INVALID_HANDLE_VALUE) ::CloseHandle(H);
    H = nullptr;
  }
};

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + " (error " + std::to_string(::GetLastError()) + ")");
}

// One argument as a user types it at a command prompt, and as the
// converter's own rule (platform/CommandLine.h) reads it back: bare when it
// holds no blank, otherwise in double quotes, a backslash always itself.
// No argument can hold a double quote that way, and no file name holds one.
void AppendQuoted(std::u16string& line, const std::u16string& arg) {
  if (arg.find(u'"') != std::u16string::npos) throw std::invalid_argument("a double quote in an argument");
  const bool blank = arg.empty() || std::any_of(arg.begin(), arg.end(), [](char16_t c) { return c <= u' '; });
  if (blank) line += u'"';
  line += arg;
  if (blank) line += u'"';
}

// The program's own name comes first, quoted without escapes: the system
// reads it up to the next quote, and a path holds none.
std::u16string CommandLine(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::u16string line(1, u'"');
  line.append(program.u16string()).push_back(u'"');
  for (const auto& arg : args) {
    line += u' ';
    AppendQuoted(line, FromUtf8(arg));
  }
  return line;
}

// A pipe whose write end the program inherits; the read end stays ours.
void MakePipe(THandle& read, THandle& write) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(&read.H, &write.H, &inherit, 0)) throw SystemError("cannot make a pipe");
  ::SetHandleInformation(read.H, HANDLE_FLAG_INHERIT, 0);
}

// Moves what the pipe holds now into out, without waiting for more.
void TakeWaiting(HANDLE pipe, std::string& out) {
  char buffer[4096];
  DWORD waiting = 0, n = 0;
  while (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
         ::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
    out.append(buffer, n);
}

std::string AsText(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  return text;
}

}  // namespace

TProgramResult RunProgramFile(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd, const std::filesystem::path& dataHome,
                              const std::string& bytes) {
  THandle outRead, outWrite, errRead, errWrite, input;
  MakePipe(outRead, outWrite);
  MakePipe(errRead, errWrite);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const std::filesystem::path inFile = dataHome / ".in";
  if (!bytes.empty()) WriteBytes(inFile, bytes);
  input.H = ::CreateFileW(bytes.empty() ? L"NUL" : inFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherit, OPEN_EXISTING, 0, nullptr);
  if (input.H == INVALID_HANDLE_VALUE) throw SystemError("cannot open NUL");

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.H;
  startup.hStdOutput = outWrite.H;
  startup.hStdError = errWrite.H;
  std::u16string line = CommandLine(program, args);
  const std::u16string programName = program.u16string(), folder = cwd.u16string();
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(Wide(programName), reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, Wide(folder), &startup, &process))
    throw SystemError("cannot start " + ToUtf8(programName));
  THandle processHandle, threadHandle;
  processHandle.H = process.hProcess;
  threadHandle.H = process.hThread;
  // The write ends are the program's now (and those of what it starts).
  outWrite.Close();
  errWrite.Close();
  input.Close();

  // Both pipes are emptied while the program runs, so neither fills. The
  // program's end, not the pipes' closing, ends the reading: a process it
  // started may keep the write ends open long after it.
  std::string out, err;
  const ULONGLONG start = ::GetTickCount64();
  bool ended = false;
  while (!ended && ::GetTickCount64() - start < kRunLimitMs) {
    ended = ::WaitForSingleObject(processHandle.H, 5) == WAIT_OBJECT_0;
    TakeWaiting(outRead.H, out);
    TakeWaiting(errRead.H, err);
  }
  if (!ended) {
    ::TerminateProcess(processHandle.H, 255);
    throw std::runtime_error(ToUtf8(programName) + " did not end; standard error: " + err);
  }

  DWORD code = 0;
  if (!::GetExitCodeProcess(processHandle.H, &code)) throw SystemError("no exit code");
  TProgramResult result;
  result.ExitCode = static_cast<int>(code);
  result.Out = AsText(out);
  result.Err = AsText(err);
  return result;
}
