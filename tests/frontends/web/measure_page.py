"""Figures of the browser version, in headless Chromium.

    measure_page.py PAGE_FOLDER [IDLE_SECONDS]

Prints the size of the program (raw and gzip), the time from the page's start to its first
picture beside an empty canvas page's, and the CPU time of the page's renderer process while the editor screen waits for a key,
beside an empty page's renderer measured the same way in the same run (per-thread schedstat, so
the resolution is far below a clock tick).
"""

import gzip
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, find_chromium  # noqa: E402

LOADS = 5


def sizes(folder):
    for name in ("quiltworks.wasm", "quiltworks.js"):
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        print(f"{name}: {len(data)} bytes, {len(gzip.compress(data, 9))} bytes gzip -9")


def cpu_seconds(pid):
    """The CPU time of the process's threads, from the scheduler's nanosecond counts."""
    total = 0
    for thread in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{thread}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except OSError:
            pass  # the thread has ended
    return total / 1e9


# The yardstick: a page from a server of its own that draws one picture on a canvas of the
# screen's size as soon as it can.
EMPTY_CANVAS_PAGE = (
    "<!doctype html><canvas id=c width=320 height=200></canvas><script>"
    "c.getContext('2d').fillRect(0,0,320,200);"
    "requestAnimationFrame(()=>{window.firstFrameAt=performance.now()})</script>")


def median_first_frame(address, done, what):
    times = []
    for _ in range(LOADS):
        browser = Browser(find_chromium())
        try:
            browser.open_page()
            browser.navigate(address)
            browser.wait_for(done)
            times.append(browser.evaluate(done))
        finally:
            browser.close()
    print(f"{what} start to first picture: median {statistics.median(times):.0f} ms of {LOADS} "
          f"fresh browsers (each {', '.join(f'{t:.0f}' for t in times)} ms)")
    return statistics.median(times)


def first_frames(server):
    page = median_first_frame(server.origin + "/index.html",
                              "typeof Module === 'object' && Module.qw && Module.qw.firstFrameAt",
                              "page")
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "empty.html"), "w") as file:
            file.write(EMPTY_CANVAS_PAGE)
        empty_server = PageServer(folder)
        try:
            empty = median_first_frame(empty_server.origin + "/empty.html", "window.firstFrameAt",
                                       "empty canvas page")
        finally:
            empty_server.close()
    print(f"first picture: {page / empty:.2f} x the empty canvas page's")


def idle_cpu(server, seconds):
    """CPU of the renderer showing the page, and of one showing an empty page, over the same
    seconds, each in its own browser."""
    page, empty = Browser(find_chromium()), Browser(find_chromium())
    try:
        page.open_page()
        page.navigate(server.origin + "/index.html?keys=x")
        page.wait_for("document.getElementById('question').open")  # may the address's keys play?
        page.evaluate("document.getElementById('question-yes').click()")
        page.wait_for("typeof Module === 'object' && Module.qw && Module.qw.waitingForKey")
        empty.open_page()
        empty.navigate("about:blank")
        time.sleep(2)  # let both settle
        pids = {"editor screen": page.renderer_pids(), "empty page": empty.renderer_pids()}
        before = {what: sum(map(cpu_seconds, found)) for what, found in pids.items()}
        sleeps = page.evaluate("Module.qw.sleeps")
        time.sleep(seconds)
        after = {what: sum(map(cpu_seconds, found)) for what, found in pids.items()}
        woke = page.evaluate("Module.qw.sleeps") - sleeps
        for what in pids:
            used = after[what] - before[what]
            print(f"renderer, {what}: {used:.4f} s CPU in {seconds} s = {100 * used / seconds:.3f} % "
                  f"of a core (processes {pids[what]})")
        print(f"the program woke {woke} times in those {seconds} s")
    finally:
        page.close()
        empty.close()


def main():
    folder = os.path.abspath(sys.argv[1])
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    sizes(folder)
    server = PageServer(folder)
    try:
        first_frames(server)
        idle_cpu(server, seconds)
    finally:
        server.close()


if __name__ == "__main__":
    main()
