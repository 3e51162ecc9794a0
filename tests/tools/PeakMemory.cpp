// Runs a program and prints its exit status and its own peak resident memory in kilobytes:
// "STATUS KILOBYTES". A test cannot take the peak from its own child: started through vfork,
// the child's peak begins at the test's. Started from this small process it begins at ours.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return 3;
  if (pid == 0) {
    // Killed with us, so that a test's time limit ends the program too.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 3;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::printf("%d %ld\n", exitStatus, usage.ru_maxrss);
  return 0;
}
