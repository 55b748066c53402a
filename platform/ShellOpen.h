// The shell's "perform the default action" on a path, behind one seam: the
// desktop backend starts programs and opens documents, a test backend
// records the requests and answers with a scripted code.
#pragma once

#include <memory>
#include <string>

// Result codes as the shell reports them: above ShellErrorLimit is success.
inline constexpr int ShellErrorLimit = 32;
inline constexpr int ShellOk = 42;
inline constexpr int ShellFileNotFound = 2;
inline constexpr int ShellAccessDenied = 5;
inline constexpr int ShellNoAssociation = 31;

// What performs the default action. One backend is in force at a time.
class TShellBackend {
 public:
  virtual ~TShellBackend() = default;
  // Starts or opens FileName without waiting for what it starts; returns a
  // result code (above ShellErrorLimit on success).
  virtual int OpenDefault(const std::u16string& FileName) = 0;
};

// Installs the backend in force and returns the one it replaces. Without
// one, the desktop backend of MakeDesktopShell() is used.
std::unique_ptr<TShellBackend> SetShellBackend(std::unique_ptr<TShellBackend> backend);

// The Linux desktop: a missing path fails with ShellFileNotFound; a program
// (an executable file that is a binary or starts with "#!") is started
// directly, with no shell and no arguments, and reaped in the background;
// anything else goes to `xdg-open` with its absolute path as the one
// argument, and xdg-open's exit code decides when it ends within a few
// hundred milliseconds; one still running then (a viewer it runs in the
// foreground) counts as started and is reaped in the background. On Windows: the shell's
// default verb, its failures turned into the codes above (0 for others).
std::unique_ptr<TShellBackend> MakeDesktopShell();

// The default action through the backend in force.
int ShellOpenDefault(const std::u16string& FileName);
