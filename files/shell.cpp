#include "files/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/play.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/environ.h"
#include "machine/machine_ops.h"
#include "platform/environment.h"
#include "values/eval.h"
#include "values/strings.h"

namespace tarvic {

namespace {

constexpr size_t kMaxCommand = 127;
constexpr uint16_t kMinimumGap = 16;

// How the start of the child failed, in DOS's terms (4B00h).
enum class ExecFailure { None, NoMemory, NotFound, Other };

// Everything the child needs, prepared before the fork: after it only async-signal-safe calls.
struct ChildPlan {
  std::string program, folder;
  std::vector<std::string> args, env;
  int in_fd = 0, out_fd = 1;
};

[[noreturn]] void run_child(const ChildPlan& plan, int report_fd) {
  std::vector<char*> argv, envp;
  for (const std::string& a : plan.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : plan.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  ::signal(SIGPIPE, SIG_DFL);  // the interpreter ignores it; the child must not
  if (plan.in_fd != 0) ::dup2(plan.in_fd, 0);
  if (plan.out_fd != 1) ::dup2(plan.out_fd, 1);
  ::dup2(plan.out_fd, 2);
  if (!plan.folder.empty() && ::chdir(plan.folder.c_str()) != 0) {
    // The folder vanished: the child runs where the interpreter does.
  }
  ::execve(plan.program.c_str(), argv.data(), envp.data());
  int e = errno;
  ssize_t w = ::write(report_fd, &e, sizeof e);
  (void)w;
  ::_exit(127);
}

ExecFailure execute(const ChildPlan& plan) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return ExecFailure::NoMemory;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return ExecFailure::NoMemory;
  }
  if (pid == 0) run_child(plan, report[1]);
  ::close(report[1]);
  int child_errno = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof child_errno)) return ExecFailure::None;
  if (child_errno == ENOENT || child_errno == ENOTDIR) return ExecFailure::NotFound;
  if (child_errno == ENOMEM || child_errno == E2BIG) return ExecFailure::NoMemory;
  return ExecFailure::Other;
}

// The command, or "" when SHELL has none.
std::string read_command(Interp& in) {
  if (is_statement_end(current_char(in))) return "";
  uint16_t desc = eval_string(in);
  StringDesc s = string_at(in, desc);
  std::string command(reinterpret_cast<const char*>(in.ws.data() + s.addr), s.len);
  string_free_temp(in, desc);
  expect_statement_end(in);
  if (command.size() > kMaxCommand) raise_error(Err::IllegalFunctionCall);
  return command;
}

// The child needs a little memory between the arrays and the strings.
void check_room(Interp& in) {
  string_collect(in);
  uint32_t arrays_end = (uint32_t{in.ArrayEnd} + 15) & ~15u;
  if (arrays_end + kMinimumGap > in.StringFree) raise_error(Err::OutOfMemory);
}

// Hands the machine to the child and takes it back, also when the start fails.
class HandOver {
 public:
  explicit HandOver(Interp& in) : in_(in) {
    console_flush(in_);
    music_stop(in_);
    machine::machine_ops().machine_suspend(in_.layer);
    if (in_.machine.host_hand_over) in_.machine.host_hand_over(true);
  }
  ~HandOver() {
    if (in_.machine.host_hand_over) in_.machine.host_hand_over(false);
    machine::machine_ops().machine_resume(in_.layer);
    // The child's output ended its own lines: the cursor is taken to be at a line's start.
    in_.ConsoleColumn = 0;
  }
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

 private:
  Interp& in_;
};

}  // namespace

void stmt_shell(Interp& in) {
  std::string command = read_command(in);
  auto comspec = environment_value(in, "COMSPEC");
  if (!comspec) raise_error(Err::PathNotFound);
  check_room(in);
  // Turned off by the host: as when no shell can be started.
  if (!in.machine.shell_allowed) raise_error(Err::FileNotFound);

  ChildPlan plan;
  plan.program = *comspec;
  plan.folder = in.machine.files.current_host_folder();
  plan.args.push_back(*comspec);
  if (!command.empty()) {
    plan.args.push_back("-c");
    plan.args.push_back(command);
  }
  plan.env = platform::environment_strings(in.machine.memory, environment_segment(in));
  in.machine.console.give_back_unread();  // the child reads on where tarvic stopped
  plan.in_fd = in.machine.console.in_fd();
  plan.out_fd = in.machine.console.out_fd();

  ExecFailure failure;
  {
    HandOver hand_over(in);
    failure = execute(plan);
  }
  switch (failure) {
    case ExecFailure::None:
      return;
    case ExecFailure::NoMemory:
      raise_error(Err::OutOfMemory);
    case ExecFailure::NotFound:
      raise_error(Err::FileNotFound);
    case ExecFailure::Other:
      raise_error(Err::InternalError);
  }
}

}  // namespace tarvic
