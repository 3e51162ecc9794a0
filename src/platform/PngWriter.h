#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/Screen.h"
#include "platform/ScreenImage.h"

namespace qw {

// Writing a picture failed; the message says which file and why.
class PngWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An 8-bit indexed PNG whose palette is the screen palette stretched to 8-bit components.
void writeIndexedPng(const std::filesystem::path& path, const ScreenImage& image,
                     const Palette& palette);

// The screen as it is shown: graphics at 320 x 200, the text screen at 640 x 400.
void writeScreenPng(const std::filesystem::path& path, const Screen& screen);

}  // namespace qw
