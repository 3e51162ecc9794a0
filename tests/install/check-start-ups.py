#!/usr/bin/env python3
"""Starts an installed program as its users do, each time in a fresh home folder: the examples of
the manual page one after the other, as written (with --headless where they would open a
window), and the desktop entry's command, from the menu and with a file.

    check-start-ups.py PREFIX SOURCE_DIR

Commands are split into words as a shell would split them, but no shell ever runs them."""
import filecmp
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

PREFIX, SOURCE = sys.argv[1:3]
PROGRAM = os.path.join(PREFIX, "bin", "quiltworks")
EXAMPLES = os.path.join(PREFIX, "share", "quiltworks", "examples")
failures = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    failures.append(message)


def manual_examples():
    """The commands of the EXAMPLES section of the manual page's source, in order."""
    with open(os.path.join(SOURCE, "share", "quiltworks.1.in"), encoding="utf-8") as manual:
        section = manual.read().split(".SH EXAMPLES\n", 1)[1].split("\n.SH ", 1)[0]
    commands = []
    for line in section.splitlines():
        found = re.fullmatch(r'\.B "?(quiltworks.*?)"?', line)
        if found:
            text = found.group(1).replace("\\(aq", "'").replace("\\-", "-").replace("\\e", "\\")
            commands.append(shlex.split(text))
    return commands


def environment(home):
    variables = {name: value for name, value in os.environ.items()
                 if name not in ("DISPLAY", "WAYLAND_DISPLAY") and not name.startswith("XDG_")}
    variables["HOME"] = home
    return variables


def run(words, home, needs_window):
    """The installed program with the words after its name, in the home folder."""
    arguments = words[1:]
    if needs_window and "--headless" not in arguments:
        arguments = ["--headless"] + arguments
    done = subprocess.run([PROGRAM] + arguments, cwd=home, env=environment(home),
                          capture_output=True, timeout=60, check=False)
    if done.returncode != 0 or done.stderr:
        fail(f"{shlex.join(words)} ended with status {done.returncode}: {done.stderr.decode()}")
    return done


def same_examples(folder):
    names = sorted(os.listdir(EXAMPLES))
    _, mismatch, errors = filecmp.cmpfiles(EXAMPLES, folder, names, shallow=False)
    return names and not mismatch and not errors


def outputs(words):
    """The files a command says it writes: shots, states and exported pictures."""
    named = [re.findall(r"<(?:shot|state):([^>]+)>", word) for word in words]
    files = [name for found in named for name in found]
    if "--export-png" in words:
        files.append(words[words.index("--export-png") + 1])
    return files


def check_manual_examples():
    commands = manual_examples()
    if len(commands) < 3:
        fail(f"the manual page shows {len(commands)} examples")
    with tempfile.TemporaryDirectory() as home:
        for words in commands:
            run(words, home, needs_window=not any(word.startswith("--export-") for word in words))
            for name in outputs(words):
                if not os.path.isfile(os.path.join(home, name)):
                    fail(f"{shlex.join(words)} wrote no {name}")
        if not same_examples(os.path.join(home, "Quiltworks")):
            fail("the examples did not reach ~/Quiltworks")


def desktop_command():
    with open(os.path.join(PREFIX, "share", "applications", "quiltworks.desktop"),
              encoding="utf-8") as entry:
        return shlex.split(re.search(r"^Exec=(.*)$", entry.read(), re.M).group(1))


def started_from_desktop(home, file, keys, state):
    """The desktop entry's command with the file for %f (none from the menu) and a key script."""
    words = [word for word in desktop_command() if word != "%f" or file]
    words = [file if word == "%f" else word for word in words]
    run(words[:1] + ["--keys", f"{keys}<state:{state}>"] + words[1:], home, needs_window=True)
    with open(state, encoding="utf-8") as written:
        return json.load(written)


def check_desktop_entry():
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as scratch:
        state = os.path.join(scratch, "state.json")
        loaded = started_from_desktop(home, None, " L<enter>", state)
        if loaded["FileName"] != "BRICK":
            fail(f"L in the menu's folder loaded {loaded['FileName']}, not the first example")
        # The user's change to an example outlives the next start.
        changed = os.path.join(home, "Quiltworks", "GRASS.tsv")
        with open(changed, "w", encoding="ascii") as grass:
            grass.write("my grass")
        imported = started_from_desktop(home, None, " I<enter><enter>", state)
        if imported["FileName"] != "QUILT":
            fail(f"I in the menu's folder took {imported['FileName']}, not the example picture")
        with open(changed, encoding="ascii") as grass:
            if grass.read() != "my grass":
                fail("a start from the menu wrote over a changed example")
        os.remove(changed)
        started_from_desktop(home, None, "", state)
        if not same_examples(os.path.join(home, "Quiltworks")):
            fail("the desktop entry's start did not complete ~/Quiltworks with the examples")
        # Opened with a file elsewhere: S saves it back there, and nothing lands in the home.
        os.mkdir(os.path.join(home, "Downloads"))
        opened = os.path.join(home, "Downloads", "Mine.tsv")
        with open(os.path.join(EXAMPLES, "BRICK.tsv"), "rb") as source, open(opened, "wb") as copy:
            copy.write(source.read())
        saved = started_from_desktop(home, opened, " <right> S", state)
        with open(opened, encoding="ascii") as tile:
            first = tile.readline().strip().split(",")
        if saved["FileName"] != "MINE" or first[1] != "15":
            fail(f"the opened file was not saved back: {saved['FileName']}, row 1 is {first}")
        if sorted(os.listdir(home)) != ["Downloads", "Quiltworks"]:
            fail(f"the home folder holds {sorted(os.listdir(home))}")


check_manual_examples()
check_desktop_entry()
sys.exit(1 if failures else 0)
