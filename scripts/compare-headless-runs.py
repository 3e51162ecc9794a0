#!/usr/bin/env python3
"""Runs seeded random key scripts headless through two quiltworks binaries and compares every
shot, state and file they leave, byte for byte, with their exit status and output.

    scripts/compare-headless-runs.py BEFORE AFTER [--count 200] [--seed 1]

Each run starts in a fresh folder holding the example tiles, a tile too short to read (its
load ends in a failure report) and a small GIF87a picture for the import. Exit status 0 when
every run matched, 1 otherwise.
"""
import argparse
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile

EXAMPLES = pathlib.Path(__file__).resolve().parent.parent / "examples"
RUN_SECONDS = 120

LETTERS = [chr(c) for c in range(ord("a"), ord("z") + 1)] + [
    chr(c) for c in range(ord("A"), ord("Z") + 1)
]
DIGITS = [str(d) for d in range(10)]
# Every printable character other than letters and digits; "<" is written as a token.
PUNCTUATION = [c for c in "!\"#$%&'()*+,-./:;=>?@[\\]^_`{|}~ "] + ["<lt>"]
ARROWS = ["<up>", "<down>", "<left>", "<right>"]
FUNCTION_KEYS = [f"<f{n}>" for n in range(1, 10)]
SPECIAL = ["<esc>", "<tab>", "<enter>", "<bs>"]


def gif87a(width, height, pixel):
    """An uncompressed GIF87a picture: every pixel a literal code, with a clear code often enough
    that the codes stay 9 bits wide."""
    palette = bytes(
        component for index in range(256) for component in (index, 255 - index, index // 2)
    )
    codes = []
    pixels = [pixel(x, y) for y in range(height) for x in range(width)]
    for start in range(0, len(pixels), 250):
        codes.append(256)
        codes.extend(pixels[start : start + 250])
    codes.append(257)
    bits, count, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 9
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    blocks = b"".join(
        bytes([len(data[i : i + 255])]) + bytes(data[i : i + 255]) for i in range(0, len(data), 255)
    )
    header = b"GIF87a" + width.to_bytes(2, "little") + height.to_bytes(2, "little")
    image = b"," + bytes(4) + width.to_bytes(2, "little") + height.to_bytes(2, "little") + b"\0"
    return header + bytes([0xF7, 0, 0]) + palette + image + b"\x08" + blocks + b"\0;"


def fill_folder(folder):
    for tile in EXAMPLES.glob("*.tsv"):
        shutil.copy(tile, folder / tile.name)
    (folder / "SHORT.TSV").write_bytes(b"1,2,3\r\n")
    (folder / "STRIPES.GIF").write_bytes(gif87a(48, 40, lambda x, y: (x * 7 + y * 3) % 256))


def random_script(rng, index):
    """A script of original keys with shots, states and idle requests between them."""
    groups = [LETTERS, DIGITS, PUNCTUATION, ARROWS, FUNCTION_KEYS, SPECIAL]
    weights = [30, 8, 14, 30, 12, 6]
    tokens = [rng.choice([" ", "x", "<f1>", "<f8>", "<enter>"])]
    shots = 0
    for _ in range(rng.randint(5, 160)):
        roll = rng.random()
        if roll < 0.08:
            tokens.append(f"<shot:shot-{index}-{shots}.png>")
            shots += 1
        elif roll < 0.12:
            tokens.append(f"<state:state-{index}-{shots}.json>")
            shots += 1
        elif roll < 0.17:
            tokens.append(rng.choice(["<idle>", f"<idle:{rng.randint(1, 40)}>"]))
        else:
            tokens.append(rng.choice(rng.choices(groups, weights)[0]))
    tokens.append(f"<shot:last-{index}.png><state:last-{index}.json>")
    return "".join(tokens)


def random_arguments(rng):
    return rng.choice([[], [], [], ["brick"], ["WATER.TSV"], ["short"], ["missing"]])


def run(binary, folder, script_file, arguments):
    result = subprocess.run(
        [binary, "--headless", "--keys-file", str(script_file), *arguments],
        cwd=folder,
        capture_output=True,
        timeout=RUN_SECONDS,
        check=False,
    )
    return result.returncode, result.stdout, result.stderr


def folder_contents(folder):
    return {
        str(path.relative_to(folder)): path.read_bytes()
        for path in sorted(folder.rglob("*"))
        if path.is_file()
    }


def differences(before, after):
    status_a, out_a, err_a = before[0]
    status_b, out_b, err_b = after[0]
    found = []
    if status_a != status_b:
        found.append(f"exit status {status_a} != {status_b}")
    if out_a != out_b:
        found.append("standard output differs")
    if err_a != err_b:
        found.append(f"standard error differs: {err_a!r} != {err_b!r}")
    files_a, files_b = before[1], after[1]
    for name in sorted(set(files_a) | set(files_b)):
        if name not in files_a or name not in files_b:
            found.append(f"{name} is left by one binary only")
        elif files_a[name] != files_b[name]:
            found.append(f"{name} differs")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    binaries = [pathlib.Path(options.before).resolve(), pathlib.Path(options.after).resolve()]

    mismatches, outputs, statuses = 0, 0, {}
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        for index in range(options.count):
            rng = random.Random(options.seed * 100_000 + index)
            script = random_script(rng, index)
            arguments = random_arguments(rng)
            script_file = work / f"script-{index}.keys"
            script_file.write_text(script, encoding="latin-1")
            results = []
            for side, binary in enumerate(binaries):
                folder = work / f"run-{index}-{side}"
                folder.mkdir()
                fill_folder(folder)
                results.append((run(binary, folder, script_file, arguments), folder_contents(folder)))
            found = differences(*results)
            statuses[results[0][0][0]] = statuses.get(results[0][0][0], 0) + 1
            outputs += sum(1 for name in results[0][1] if name.startswith(("shot", "state", "last")))
            if found:
                mismatches += 1
                print(f"script {index} {arguments}: {'; '.join(found)}\n  {script}")
            for side in range(2):
                shutil.rmtree(work / f"run-{index}-{side}")
    summary = ", ".join(f"{count} with status {status}" for status, count in sorted(statuses.items()))
    print(
        f"{options.count} scripts ({summary}), {outputs} shots and states compared: "
        f"{mismatches} differ"
    )
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
