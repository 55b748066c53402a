// The Linux desktop's default action: programs started directly, everything
// else handed to xdg-open.
#include "platform/ShellOpen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <system_error>
#include <thread>

#include "common/FileBytes.h"
#include "common/VantrilStrings.h"

extern char** environ;

namespace {

// How long the opener may take to tell a failure: on a desktop it hands the
// file on and ends at once; where it runs the viewer itself it would not
// end before the viewer does, and is then taken as started.
constexpr std::chrono::milliseconds kOpenerVerdictTime{400};

// The status of a child that ends within patience (-1 when its status could
// not be had); nothing while it still runs. Either way a thread of its own
// reaps exactly this child whenever it ends, so it never lingers as a zombie
// and no other child's status is taken.
std::optional<int> ReapInBackground(pid_t pid, std::chrono::milliseconds patience) {
  std::promise<int> ended;
  std::future<int> status = ended.get_future();
  try {
    std::thread([pid, ended = std::move(ended)]() mutable {
      int code = 0;
      while (::waitpid(pid, &code, 0) < 0) {
        if (errno != EINTR) {
          code = -1;
          break;
        }
      }
      ended.set_value(code);
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child is reaped by the system when we end.
    return std::nullopt;
  }
  if (status.wait_for(patience) != std::future_status::ready) return std::nullopt;
  return status.get();
}

// An executable regular file that the system can run itself: a binary, or a
// script naming its interpreter. Other files with execute rights (documents
// on a disk that marks everything executable) are opened, not run.
bool IsProgram(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char magic[4] = {};
  const ssize_t n = ::read(fd, magic, sizeof magic);
  ::close(fd);
  return (n >= 2 && magic[0] == '#' && magic[1] == '!') ||
         (n == 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F');
}

// Spawn attributes that give the child a clean signal state, whatever the
// program blocked or ignored for itself.
class TSpawnAttr {
 public:
  TSpawnAttr() {
    posix_spawnattr_init(&Attr_);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&Attr_, &none);
    posix_spawnattr_setsigdefault(&Attr_, &defaults);
    posix_spawnattr_setflags(&Attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~TSpawnAttr() { posix_spawnattr_destroy(&Attr_); }
  TSpawnAttr(const TSpawnAttr&) = delete;
  TSpawnAttr& operator=(const TSpawnAttr&) = delete;
  const posix_spawnattr_t* Get() const { return &Attr_; }

 private:
  posix_spawnattr_t Attr_;
};

int CodeOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return ShellFileNotFound;
    case EACCES:
    case EPERM: return ShellAccessDenied;
    default: return ShellNoAssociation;
  }
}

int StartProgram(const std::string& path) {
  TSpawnAttr attr;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid;
  const int err = posix_spawn(&pid, path.c_str(), nullptr, attr.Get(), argv, environ);
  if (err != 0) return CodeOfErrno(err);
  // Nobody waits for the program.
  ReapInBackground(pid, std::chrono::milliseconds::zero());
  return ShellOk;
}

int OpenDocument(const std::string& path) {
  TSpawnAttr attr;
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(path.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, program, nullptr, attr.Get(), argv, environ) != 0) return ShellNoAssociation;
  // The opener may run the viewer in the foreground: wait only a moment for
  // its verdict, never for the viewer.
  const std::optional<int> ended = ReapInBackground(pid, kOpenerVerdictTime);
  if (!ended) return ShellOk;
  const int status = *ended;
  if (status < 0 || !WIFEXITED(status)) return ShellNoAssociation;
  switch (WEXITSTATUS(status)) {
    case 0: return ShellOk;
    case 2:  // the file does not exist
      return ShellFileNotFound;
    default:  // no program for the file, or the program failed
      return ShellNoAssociation;
  }
}

class TDesktopShell final : public TShellBackend {
 public:
  int OpenDefault(const std::u16string& FileName) override {
    if (FileName.empty()) return ShellFileNotFound;
    // Absolute, so that no name can pass for an option or an address.
    const std::string path = ToUtf8(ExpandFileName(FileName));
    if (::access(path.c_str(), F_OK) != 0) return CodeOfErrno(errno);
    return IsProgram(path) ? StartProgram(path) : OpenDocument(path);
  }
};

}  // namespace

std::unique_ptr<TShellBackend> MakeDesktopShell() { return std::make_unique<TDesktopShell>(); }
