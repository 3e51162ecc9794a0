// Draws the desktop icons from the maker logo: the logo centred on a black square, scaled to
// each size by nearest neighbour so its pixels stay crisp, and written as indexed PNGs in the
// default palette.
//
//   quiltworks_make_icons LOGO.txt FOLDER SIZE...   writes FOLDER/NxN/apps/quiltworks.png

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/PngEncoder.h"
#include "platform/Screen.h"
#include "platform/ScreenImage.h"

namespace {

constexpr int kLogoWidth = 46;
constexpr int kLogoHeight = 41;
constexpr int kSquareSide = kLogoWidth;  // the logo is wider than tall
constexpr int kLogoTop = (kSquareSide - kLogoHeight) / 2;
constexpr int kLargestIcon = 1024;

// The logo's colour indices row by row: numbers separated by commas and line ends.
std::vector<std::uint8_t> readLogo(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<std::uint8_t> logo;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end) {
    int colour = 0;
    const auto [next, error] = std::from_chars(at, end, colour);
    if (error != std::errc()) {
      ++at;  // a separator
      continue;
    }
    if (colour < 0 || colour > 255) throw std::runtime_error("colour out of range in the logo");
    logo.push_back(static_cast<std::uint8_t>(colour));
    at = next;
  }
  if (logo.size() != static_cast<std::size_t>(kLogoWidth * kLogoHeight))
    throw std::runtime_error(path.string() + " does not hold 46 x 41 colours");
  return logo;
}

std::uint8_t squareColour(const std::vector<std::uint8_t>& logo, int x, int y) {
  const int row = y - kLogoTop;
  if (row < 0 || row >= kLogoHeight) return 0;
  return logo[static_cast<std::size_t>(row * kLogoWidth + x)];
}

qw::ScreenImage icon(const std::vector<std::uint8_t>& logo, int size) {
  qw::ScreenImage image{size, size, {}};
  image.pixels.reserve(static_cast<std::size_t>(size * size));
  // Each icon pixel takes the logo pixel under its centre.
  const auto source = [size](int at) { return (2 * at + 1) * kSquareSide / (2 * size); };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.pixels.push_back(squareColour(logo, source(x), source(y)));
  return image;
}

int iconSize(std::string_view text) {
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > kLargestIcon)
    throw std::invalid_argument("bad icon size \"" + std::string(text) + "\"");
  return size;
}

void writeIcon(const std::vector<std::uint8_t>& logo, const std::filesystem::path& folder,
               int size) {
  const std::string side = std::to_string(size);
  const std::filesystem::path apps = folder / (side + "x" + side) / "apps";
  std::filesystem::create_directories(apps);
  const qw::ScreenImage image = icon(logo, size);
  const std::string png = qw::encodeIndexedPng(image.width, image.height, image.pixels,
                                               qw::rgbPalette(qw::defaultPalette()));
  std::ofstream out(apps / "quiltworks.png", std::ios::binary);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + (apps / "quiltworks.png").string());
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
  if (arguments.size() < 4) {
    std::cerr << "usage: quiltworks_make_icons LOGO.txt FOLDER SIZE...\n";
    return 2;
  }
  try {
    const std::vector<std::uint8_t> logo = readLogo(arguments[1]);
    for (const char* size : arguments.subspan(3)) writeIcon(logo, arguments[2], iconSize(size));
  } catch (const std::exception& error) {
    std::cerr << "quiltworks_make_icons: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
