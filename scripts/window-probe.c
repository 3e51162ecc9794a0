// Starts a program under the X display in $DISPLAY and reports, in one line, how long it took
// until its first picture reached the screen (the first pixel of the root window that is not
// black), then its peak memory (VmHWM) and its thread count after it settled.
//   window-probe SETTLE-SECONDS PROGRAM [ARGUMENTS...]
// The root window must start black (Xvfb -br) and nothing else may draw on it.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double secondsNow(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static int rootShowsSomething(Display* display, Window root, int width, int height) {
  XImage* image = XGetImage(display, root, 0, 0, (unsigned)width, (unsigned)height, AllPlanes,
                            ZPixmap);
  if (image == NULL) return 0;
  int found = 0;
  for (int y = 0; y < height && !found; ++y)
    for (int x = 0; x < width && !found; ++x) found = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return found;
}

// The value of a "Name:   123 kB" line of /proc/PID/status, or -1.
static long statusField(pid_t pid, const char* name) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* file = fopen(path, "r");
  if (file == NULL) return -1;
  char line[256];
  long value = -1;
  const size_t length = strlen(name);
  while (fgets(line, sizeof line, file) != NULL) {
    if (strncmp(line, name, length) == 0 && line[length] == ':') {
      value = strtol(line + length + 1, NULL, 10);
      break;
    }
  }
  fclose(file);
  return value;
}

// Asks the program to end, and ends it when it has not done so within a second (GrafX2 asks
// before it quits).
static void stopChild(pid_t child) {
  kill(child, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(child, NULL, WNOHANG) == child) return;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, NULL, 0);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: window-probe SETTLE-SECONDS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const double settle = atof(argv[1]);
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "window-probe: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  if (rootShowsSomething(display, root, width, height)) {
    fprintf(stderr, "window-probe: the screen is not black before the start\n");
    return 2;
  }

  const double start = secondsNow();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double firstFrame = -1;
  while (secondsNow() - start < 10) {
    if (rootShowsSomething(display, root, width, height)) {
      firstFrame = secondsNow() - start;
      break;
    }
    if (waitpid(child, NULL, WNOHANG) == child) {
      fprintf(stderr, "window-probe: %s ended before it showed anything\n", argv[2]);
      return 1;
    }
    usleep(500);
  }
  usleep((useconds_t)(settle * 1e6));
  const long peak = statusField(child, "VmHWM");
  const long threads = statusField(child, "Threads");
  stopChild(child);
  XCloseDisplay(display);
  if (firstFrame < 0) {
    fprintf(stderr, "window-probe: %s showed nothing within 10 s\n", argv[2]);
    return 1;
  }
  printf("first_frame_ms=%.1f vmhwm_kb=%ld threads=%ld\n", firstFrame * 1000, peak, threads);
  return 0;
}
