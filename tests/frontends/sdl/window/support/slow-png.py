# An interlaced black 1-bit PNG, SIDE pixels a side, to OUT: a few megabytes that take seconds
# to decode.
# Usage: slow-png.py SIDE OUT
import struct, sys, zlib
side = int(sys.argv[1]); out = sys.argv[2]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
deflate = zlib.compressobj(1)
body = bytearray()
for x0, y0, dx, dy in passes:
    cols = (side - x0 + dx - 1) // dx
    rows = (side - y0 + dy - 1) // dy
    if cols == 0 or rows == 0: continue
    row = bytes(1 + (cols + 7) // 8)
    batch = row * max(1, (1 << 22) // len(row))
    per = len(batch) // len(row)
    left = rows
    while left > 0:
        n = min(per, left)
        body += deflate.compress(batch[: n * len(row)])
        left -= n
body += deflate.flush()
with open(out, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 1)))
    f.write(chunk(b"IDAT", bytes(body)))
    f.write(chunk(b"IEND", b""))
