#pragma once

// Screens compared pixel for pixel with indexed PNG files kept in tests/golden/. On a mismatch
// the screen as shown is written beside the golden file as NAME-ACTUAL.png, so the two can be
// looked at side by side. With QUILTWORKS_UPDATE_GOLDEN=1 in the environment (`make golden`)
// the screens are written as the new golden files instead of compared.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/PngReadBack.h"

namespace qw::testing {

// A rectangle of the screen, corners included, left out of the comparison.
struct Box {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;

  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

inline std::filesystem::path goldenFolder() {
  return std::filesystem::path(QUILTWORKS_SOURCE_DIR) / "tests" / "golden";
}
inline std::filesystem::path goldenPath(std::string_view name) {
  return goldenFolder() / (std::string(name) + ".png");
}
inline std::filesystem::path actualPath(std::string_view name) {
  return goldenFolder() / (std::string(name) + "-ACTUAL.png");
}

inline bool updatingGoldenFiles() {
  const char* update = std::getenv("QUILTWORKS_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

inline bool isIndexedScreen(const DecodedPng& png) {
  return png.colourType == PNG_COLOR_TYPE_PALETTE && png.bitDepth == 8 && png.width == 320 &&
         png.height == 200;
}

// Writes an 8-bit palette PNG of the picture; false when the file cannot be written.
inline bool writeGoldenPng(const std::filesystem::path& path, const DecodedPng& picture) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.pixels.data() + static_cast<std::size_t>(y * picture.width));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// The masked boxes blanked, so that a golden file does not hold what the test leaves open.
inline DecodedPng withBoxesBlanked(DecodedPng picture, std::span<const Box> masked) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (const Box& box : masked) {
        if (box.contains(x, y)) picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = 0;
      }
    }
  }
  return picture;
}

struct Difference {
  int count = 0;
  int firstX = -1;
  int firstY = -1;
  int expected = 0;
  int actual = 0;
};

inline Difference compareScreens(const DecodedPng& golden, const DecodedPng& shown,
                                 std::span<const Box> masked) {
  Difference difference;
  for (int y = 0; y < golden.height; ++y) {
    for (int x = 0; x < golden.width; ++x) {
      bool open = false;
      for (const Box& box : masked) open = open || box.contains(x, y);
      const auto at = static_cast<std::size_t>(y * golden.width + x);
      if (open || golden.pixels[at] == shown.pixels[at]) continue;
      if (difference.count++ == 0) {
        difference = {1, x, y, golden.pixels[at], shown.pixels[at]};
      }
    }
  }
  return difference;
}

inline bool samePalette(const DecodedPng& a, const DecodedPng& b) {
  if (a.palette.size() != b.palette.size()) return false;
  for (std::size_t i = 0; i < a.palette.size(); ++i) {
    const png_color& p = a.palette[i];
    const png_color& q = b.palette[i];
    if (p.red != q.red || p.green != q.green || p.blue != q.blue) return false;
  }
  return true;
}

// The screen in the PNG file at shotPath against the golden file NAME.png.
inline ::testing::AssertionResult matchesGolden(std::string_view name,
                                                const std::filesystem::path& shotPath,
                                                std::span<const Box> masked = {}) {
  const DecodedPng shown = readPng(shotPath);
  if (!isIndexedScreen(shown)) {
    return ::testing::AssertionFailure()
           << shotPath << " is not a 320 x 200 8-bit indexed PNG (or was not written)";
  }
  const std::filesystem::path golden = goldenPath(name);
  const std::filesystem::path actual = actualPath(name);
  if (updatingGoldenFiles()) {
    std::filesystem::remove(actual);
    if (!writeGoldenPng(golden, withBoxesBlanked(shown, masked))) {
      return ::testing::AssertionFailure() << "cannot write " << golden;
    }
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  const DecodedPng expected = readPng(golden);
  std::ostringstream problem;
  if (!isIndexedScreen(expected)) {
    problem << "no 320 x 200 indexed golden file " << golden << " (make golden writes it)";
  } else if (const Difference difference = compareScreens(expected, shown, masked);
             difference.count > 0) {
    problem << difference.count << " pixels differ, the first at (" << difference.firstX << ", "
            << difference.firstY << "): golden " << difference.expected << ", shown "
            << difference.actual;
  } else if (!samePalette(expected, shown)) {
    problem << "the palette differs";
  } else {
    std::filesystem::remove(actual);
    return ::testing::AssertionSuccess();
  }
  const bool kept = writeGoldenPng(actual, shown);
  return ::testing::AssertionFailure()
         << problem.str() << "\n  golden: " << golden << "\n  shown:  " << actual
         << (kept ? "" : " (could not be written)");
}

}  // namespace qw::testing
