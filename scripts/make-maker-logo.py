#!/usr/bin/env python3
"""Draws the maker's logo, a small Ohio-star quilt block, as assets/MakerLogo.txt.

41 rows of 46 comma-separated colour indices of the default 256-colour palette."""
import pathlib

WIDTH, HEIGHT = 46, 41
BLACK, CREAM, RED, BLUE, WHITE, BROWN, GOLD = 0, 92, 40, 1, 15, 6, 44
LEFT, TOP, CELL_W, CELL_H = 2, 1, 14, 13  # a 3 x 3 grid of patches inside a black margin


def patch_colour(column, row, u, v):
    """Colour of the point (u, v) in [0, 1) of the patch at (column, row) of the grid."""
    if (column, row) == (1, 1):  # the centre square with a gold diamond
        return GOLD if abs(u - 0.5) + abs(v - 0.5) < 0.28 else BLUE
    if column != 1 and row != 1:  # the corners
        return CREAM
    # The side patches are cut along both diagonals; all but the outer triangle belong to the
    # star, whose points reach the patches' outer corners.
    along, across = (u, v) if row != 1 else (v, u)
    outward = across if row == 0 or column == 0 else 1 - across
    return CREAM if outward < 0.5 - abs(along - 0.5) else RED


def pixel(x, y):
    gx, gy = x - LEFT, y - TOP
    if not (0 <= gx < 3 * CELL_W and 0 <= gy < 3 * CELL_H):
        return BLACK
    if gx in (0, 3 * CELL_W - 1) or gy in (0, 3 * CELL_H - 1):
        return BROWN  # the binding
    if (gx in (2, 3 * CELL_W - 3) or gy in (2, 3 * CELL_H - 3)) and (gx + gy) % 3 == 0:
        if 2 <= gx <= 3 * CELL_W - 3 and 2 <= gy <= 3 * CELL_H - 3:
            return WHITE  # the quilting stitches
    column, row = gx // CELL_W, gy // CELL_H
    u = (gx % CELL_W + 0.5) / CELL_W
    v = (gy % CELL_H + 0.5) / CELL_H
    return patch_colour(column, row, u, v)


rows = [",".join(str(pixel(x, y)) for x in range(WIDTH)) for y in range(HEIGHT)]
target = pathlib.Path(__file__).resolve().parent.parent / "assets" / "MakerLogo.txt"
target.write_text("\n".join(rows) + "\n")
