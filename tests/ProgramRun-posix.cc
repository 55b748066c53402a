// Running the built programs on POSIX: posix_spawn with the output in files,
// and forkpty for a terminal of their own.
#include "tests/ProgramRun.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "tests/TempDir.h"

// The process's own environment as a null-ended array, from which the program's environment is
// built.
extern char** environ;

namespace {

// The environment of the program: ours, without a display and with its own homes.
std::vector<std::string> ProgramEnvironment(const std::filesystem::path& dataHome) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    bool drop = false;
    // Each name ends in "=", so only that exact variable is dropped: "HOME=/x" goes, while
    // "HOMEDIR=/x" stays, since its first five characters "HOMED" differ from "HOME=".
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "HOME=", "XDG_DATA_HOME="})
      drop = drop || entry.substr(0, std::strlen(name)) == name;
    if (!drop) env.emplace_back(entry);
  }
  // With dataHome /tmp/t the program gets HOME=/tmp/t and XDG_DATA_HOME=/tmp/t/share.
  env.push_back("HOME=" + dataHome.string());
  env.push_back("XDG_DATA_HOME=" + (dataHome / "share").string());
  return env;
}

// Pointers into strings, ended by a null pointer, as exec wants them.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  // The pointers point into strings and stay valid only while those strings live unchanged, so
  // callers keep argvStrings and env until the spawn or exec.
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Retries a wait that a signal interrupted, then turns a death by signal into 128 plus its number,
// so SIGKILL (9) gives 137.
int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TProgramResult RunProgramFile(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd, const std::filesystem::path& dataHome,
                              const std::string& input) {
  std::vector<std::string> env = ProgramEnvironment(dataHome);

  const std::filesystem::path in = dataHome / ".in", out = dataHome / ".out", err = dataHome / ".err";
  // The input file is written even when empty, but standard input then comes from /dev/null
  // instead.
  WriteBytes(in, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child changes to cwd before the program starts, so a relative program path is read from
  // cwd.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  std::vector<std::string> argvStrings{program.string()};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(argvStrings), envp = Pointers(env);

  pid_t pid;
  // posix_spawn returns its error number rather than setting errno, hence strerror(rc).
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(rc));
  TProgramResult result;
  // The output files are read only once the program has ended, so they hold all it wrote.
  result.ExitCode = WaitFor(pid);
  result.Out = ReadBytes(out);
  result.Err = ReadBytes(err);
  return result;
}

TProgramResult RunProgramOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& cwd, const std::filesystem::path& dataHome,
                                    const std::string& input) {
  std::vector<std::string> env = ProgramEnvironment(dataHome);
  std::vector<std::string> argvStrings{program.string()};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(argvStrings), envp = Pointers(env);
  int master = -1;
  // The child gets the pseudo-terminal as standard input, output and error; master is the parent's
  // side of it.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    // The exit codes 126 and 127 mark a failed chdir and a failed exec, and come back through
    // WaitFor as the run's exit code.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // execve does not search PATH, so argv[0] must already be a path to the program.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The terminal keeps typed lines until the program reads them.
  if (write(master, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    throw std::runtime_error("cannot type on the terminal");
  TProgramResult result;
  char buffer[4096];
  // Reads until read returns end or an error, as once every holder of the terminal's other side
  // has closed it; standard error shows on the same terminal, so Err stays empty.
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) result.Out.append(buffer, static_cast<size_t>(n));
  close(master);
  result.ExitCode = WaitFor(pid);
  return result;
}
