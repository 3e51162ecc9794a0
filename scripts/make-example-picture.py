#!/usr/bin/env python3
"""Draws the example picture examples/QUILT.gif from the example tiles: a 320 x 200 GIF87a
landscape of water, grass, brick and stone on a 15-pixel grid, for the import (I) to cut from.

    make-example-picture.py SHOT.png

SHOT.png is any screenshot of the program (<shot:FILE> of a headless run), whose palette is the
default palette the tiles are drawn in; it becomes the picture's colour map."""
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
WIDTH, HEIGHT, TILE = 320, 200, 15
# Rows of the 15-pixel grid, from the top.
BANDS = ["WATER"] * 4 + ["GRASS"] * 3 + ["BRICK"] * 3 + ["STONE"] * 3


def palette_of(png):
    """The PLTE chunk of a PNG file, padded to 256 entries."""
    data, at = png.read_bytes(), 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]:
            sys.exit(f"{png}: bad chunk")
        if kind == b"PLTE":
            return body + bytes(3 * 256 - len(body))
        at += 12 + length
    sys.exit(f"{png}: no palette")


def tile(name):
    numbers = (ROOT / "examples" / f"{name}.tsv").read_text().replace("\r", "").split()
    rows = [[int(value) for value in line.split(",")] for line in numbers]
    assert len(rows) == TILE and all(len(row) == TILE for row in rows), name
    return rows


def pixels():
    tiles = {name: tile(name) for name in set(BANDS)}
    picture = bytearray(WIDTH * HEIGHT)  # black where no whole tile fits
    for band, name in enumerate(BANDS):
        for column in range(WIDTH // TILE):
            for y in range(TILE):
                for x in range(TILE):
                    picture[(band * TILE + y) * WIDTH + column * TILE + x] = tiles[name][y][x]
    return picture


def lzw(indices, minimum=8):
    """GIF's variable-length LZW: codes grow a bit when the table reaches the next power of two,
    and the table starts again from a clear code once it is full."""
    clear, end = 1 << minimum, (1 << minimum) + 1
    bits = count = 0
    out = bytearray()

    def emit(code, width):
        nonlocal bits, count
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 255)
            bits >>= 8
            count -= 8

    def fresh():
        return {bytes([i]): i for i in range(clear)}, end + 1, minimum + 1

    table, next_code, width = fresh()
    emit(clear, width)
    prefix = bytes([indices[0]])
    for index in indices[1:]:
        grown = prefix + bytes([index])
        if grown in table:
            prefix = grown
            continue
        emit(table[prefix], width)
        if next_code == 4096:
            emit(clear, width)
            table, next_code, width = fresh()
        else:
            table[grown] = next_code
            if next_code == 1 << width and width < 12:
                width += 1
            next_code += 1
        prefix = bytes([index])
    emit(table[prefix], width)
    emit(end, width)
    if count:
        out.append(bits & 255)
    return bytes(out)


def gif87a(palette, picture):
    data = bytearray(b"GIF87a" + struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF7, 0, 0) + palette)
    data += b"," + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0) + b"\x08"
    stream = lzw(picture)
    for at in range(0, len(stream), 255):
        block = stream[at:at + 255]
        data += bytes([len(block)]) + block
    return bytes(data + b"\x00;")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    (ROOT / "examples" / "QUILT.gif").write_bytes(gif87a(palette_of(pathlib.Path(sys.argv[1])), pixels()))
