#!/usr/bin/env bash
# Makes the pictures the import tests read, with ImageMagick and giflib's gifbuild rather than
# our own code. Most show the stripes colour((3x + 5y) mod 8) of eight colours just off the
# default palette's black, blue, green, cyan, red, magenta, yellow and white.
set -euo pipefail
cd "$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

colours="6 4 2  8 2 250  4 246 10  2 250 244  244 6 8  250 10 246  246 248 6  248 250 252"

# A plain PPM of the stripes: each 8-bit component times SCALE plus LOW.
stripes_ppm() {
  awk -v width="$1" -v height="$2" -v max="$3" -v scale="$4" -v low="$5" -v colours="$colours" '
    BEGIN {
      split(colours, c, " +")
      printf "P3 %d %d %d\n", width, height, max
      for (y = 0; y < height; y++) {
        for (x = 0; x < width; x++) {
          k = (3 * x + 5 * y) % 8
          for (i = 1; i <= 3; i++) printf "%d ", c[3 * k + i] * scale + low
        }
        printf "\n"
      }
    }'
}

stripes_ppm 40 30 255 1 0 >"$work/rgb.ppm"
convert "$work/rgb.ppm" -strip PNG24:rgb.png

stripes_ppm 37 23 65535 256 127 >"$work/deep.ppm"
convert "$work/deep.ppm" -strip -depth 16 -interlace PNG PNG48:interlaced-16bit.png

stripes_ppm 700 500 255 1 0 >"$work/wide.ppm"
convert "$work/wide.ppm" -strip PNG24:large-rgb.png

# default-palette.txt is the default palette in 8 bits, its repeated colours (0, 16 and 248 to
# 255 black, 15 and 31 white) spelt apart in the two low bits the screen drops, so ImageMagick
# keeps every entry. Its first 256 pixels run through the indices in order, so the table keeps
# its order too; the rest of the picture is (13x + 29y + 240) mod 256.
{
  echo "screen width 32"
  echo "screen height 20"
  echo "screen map"
  while read -r r g b; do echo "  rgb $r $g $b"; done <default-palette.txt
  echo "end"
  echo "image"
  echo "image bits 32 by 20 hex"
  awk 'BEGIN {
    for (y = 0; y < 20; y++) {
      for (x = 0; x < 32; x++) printf "%02x", y < 8 ? (32 * y + x) % 256 : (13 * x + 29 * y + 240) % 256
      printf "\n"
    }
  }'
} >"$work/palette.txt"
gifbuild "$work/palette.txt" >"$work/palette.gif"
convert "$work/palette.gif" -strip PNG8:palette-default.png

# A GIF89a whose global table is grey and whose local table holds the eight colours.
{
  echo "screen width 30"
  echo "screen height 20"
  echo "screen map"
  echo "  rgb 64 64 64"
  echo "  rgb 128 128 128"
  echo "end"
  echo "image"
  echo "image map"
  awk -v colours="$colours" 'BEGIN {
    split(colours, c, " +")
    for (k = 0; k < 8; k++) printf "  rgb %d %d %d is %c\n", c[3 * k + 1], c[3 * k + 2], c[3 * k + 3], 97 + k
  }'
  echo "end"
  echo "image bits 30 by 20"
  awk 'BEGIN {
    for (y = 0; y < 20; y++) {
      for (x = 0; x < 30; x++) printf "%c", 97 + (3 * x + 5 * y) % 8
      printf "\n"
    }
  }'
} >"$work/local.txt"
gifbuild "$work/local.txt" >gif89a-local-table.gif

# The stripes with magenta transparent (gifbuild writes its graphic control after the image).
convert "$work/rgb.ppm" -strip -transparent "rgb(250,10,246)" GIF:gif89a-transparent.gif

# More colour types: the stripes as RGBA and as a 16-colour palette with magenta transparent, and
# black and white stripes (the colours 0 to 3 black) as 1-bit grey.
convert "$work/rgb.ppm" -strip -transparent "rgb(250,10,246)" PNG32:rgba.png
convert "$work/rgb.ppm" -strip -transparent "rgb(250,10,246)" -define png:bit-depth=4 PNG8:palette-4bit-transparent.png
awk 'BEGIN {
  printf "P1 40 30\n"
  for (y = 0; y < 30; y++) {
    for (x = 0; x < 40; x++) printf "%d ", (3 * x + 5 * y) % 8 < 4
    printf "\n"
  }
}' >"$work/grey.pbm"
convert "$work/grey.pbm" -strip -define png:color-type=0 -define png:bit-depth=1 grey-1bit.png

# Windows bitmaps: the stripes in 24 bits and as 32 bits with magenta transparent (a version 5
# header with masks), and the palette and black and white ones with their tables.
convert "$work/rgb.ppm" -strip BMP3:bmp-24bit.bmp
convert rgba.png -strip BMP:bmp-32bit-alpha.bmp
convert "$work/rgb.ppm" -strip -type Palette BMP3:bmp-4bit.bmp
convert grey-1bit.png -strip -type Bilevel BMP3:bmp-1bit.bmp
convert "$work/rgb.ppm" -strip -type Palette -compress RLE BMP3:bmp-rle8.bmp
