// Measures, from the X server's side, how long each key press or click takes to show its whole
// result in a window, and how many pictures it puts there: the probe sends the event itself
// (XTest), follows the window's damage reports and compares the window's pixels after each, so
// the time counted is the one of the last report that changed a pixel.
//   latency-probe WINDOW PRESSES keys | changes
//   latency-probe WINDOW PRESSES pointer X1 Y1 X2 Y2
// Keys alternate Right and Left, changes W and Q (each changes the tile); clicks alternate
// between the two window positions. Prints one line per press: "<milliseconds to the last
// changed pixel> <pictures put>".
#define _GNU_SOURCE
#include <X11/X.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// After the last picture, how long the window must stay as it is before the press counts as done.
static const double kQuietSeconds = 0.08;
static const double kLongestSeconds = 1.0;

static double secondsNow(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

typedef struct {
  Display* display;
  Window window;
  Damage damage;
  int damageEventBase;
  int width;
  int height;
  char* pixels;  // the window as last seen
} Probe;

// Takes the window's pixels; true when they differ from the ones seen before.
static int windowChanged(Probe* probe) {
  XImage* image = XGetImage(probe->display, probe->window, 0, 0, (unsigned)probe->width,
                            (unsigned)probe->height, AllPlanes, ZPixmap);
  if (image == NULL) return 0;
  const size_t size = (size_t)image->bytes_per_line * (size_t)image->height;
  int changed = 1;
  if (probe->pixels == NULL) {
    probe->pixels = malloc(size);
  } else {
    changed = memcmp(probe->pixels, image->data, size) != 0;
  }
  if (probe->pixels != NULL) memcpy(probe->pixels, image->data, size);
  XDestroyImage(image);
  return changed;
}

// Waits for the next damage report until the deadline; true when one came.
static int nextDamage(Probe* probe, double deadline) {
  for (;;) {
    while (XPending(probe->display)) {
      XEvent event;
      XNextEvent(probe->display, &event);
      if (event.type == probe->damageEventBase + XDamageNotify) {
        XDamageSubtract(probe->display, probe->damage, None, None);
        return 1;
      }
    }
    const double left = deadline - secondsNow();
    if (left <= 0) return 0;
    struct pollfd connection = {ConnectionNumber(probe->display), POLLIN, 0};
    poll(&connection, 1, (int)(left * 1000) + 1);
  }
}

static void sendPress(Probe* probe, int index, int pointer, int changes, const int* positions) {
  Display* display = probe->display;
  if (pointer) {
    const int* at = positions + (index % 2) * 2;
    Window child;
    int rootX = 0;
    int rootY = 0;
    XTranslateCoordinates(display, probe->window, DefaultRootWindow(display), at[0], at[1], &rootX,
                          &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XSync(display, False);
    usleep(20000);  // the move's own picture, if any, comes before the press is timed
    while (nextDamage(probe, secondsNow() + 0.03)) windowChanged(probe);
  }
  if (pointer) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  } else {
    const KeySym symbol = changes ? (index % 2 ? XK_q : XK_w) : (index % 2 ? XK_Left : XK_Right);
    const KeyCode key = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
  }
  XFlush(display);
}

int main(int argc, char** argv) {
  const int pointer = argc == 8 && strcmp(argv[3], "pointer") == 0;
  const int changes = argc == 4 && strcmp(argv[3], "changes") == 0;
  if (!pointer && !changes && !(argc == 4 && strcmp(argv[3], "keys") == 0)) {
    fprintf(stderr, "usage: %s WINDOW PRESSES keys | changes | pointer X1 Y1 X2 Y2\n", argv[0]);
    return 2;
  }
  int positions[4] = {0, 0, 0, 0};
  for (int i = 0; pointer && i < 4; ++i) positions[i] = atoi(argv[4 + i]);
  Probe probe = {0};
  probe.display = XOpenDisplay(NULL);
  if (probe.display == NULL) {
    fprintf(stderr, "latency-probe: no X display\n");
    return 1;
  }
  int damageError = 0;
  int xtestEvent = 0;
  int xtestError = 0;
  int major = 0;
  int minor = 0;
  if (!XDamageQueryExtension(probe.display, &probe.damageEventBase, &damageError) ||
      !XTestQueryExtension(probe.display, &xtestEvent, &xtestError, &major, &minor)) {
    fprintf(stderr, "latency-probe: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  probe.window = (Window)strtoul(argv[1], NULL, 0);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(probe.display, probe.window, &attributes)) return 1;
  probe.width = attributes.width;
  probe.height = attributes.height;
  probe.damage = XDamageCreate(probe.display, probe.window, XDamageReportNonEmpty);
  windowChanged(&probe);
  srand((unsigned)time(NULL));
  const int presses = atoi(argv[2]);
  for (int i = 0; i < presses; ++i) {
    // Uneven pauses, so the presses fall at every phase of the 70 Hz retrace.
    usleep((useconds_t)(100000 + rand() % 150000));
    while (nextDamage(&probe, secondsNow())) windowChanged(&probe);
    sendPress(&probe, i, pointer, changes, positions);
    const double pressed = secondsNow();
    double lastChange = -1;
    int pictures = 0;
    double deadline = pressed + kLongestSeconds;
    while (nextDamage(&probe, deadline < secondsNow() + kQuietSeconds ? deadline
                                                                      : secondsNow() + kQuietSeconds)) {
      const double seen = secondsNow();
      ++pictures;
      if (windowChanged(&probe)) lastChange = seen;
      if (seen > deadline) break;
    }
    if (lastChange < 0) {
      printf("none %d\n", pictures);
    } else {
      printf("%.3f %d\n", (lastChange - pressed) * 1000, pictures);
    }
    fflush(stdout);
  }
  XCloseDisplay(probe.display);
  return 0;
}
