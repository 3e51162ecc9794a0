// Draws the desktop icons from the maker logo: the logo centred on a black square, scaled to
// each size by nearest neighbour so its pixels stay crisp, and written as indexed PNGs in the
// default palette; and the same icon of one size as a C++ source of pixels, for the window.
//
//   quiltworks_make_icons LOGO.txt FOLDER SIZE...   writes FOLDER/NxN/apps/quiltworks.png
//   quiltworks_make_icons LOGO.txt --source FILE.cpp SIZE   writes qw::windowIcon() into FILE.cpp

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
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

// The icon's pixels as opaque 0xAARRGGBB numbers, the form a window takes.
void writeIconSource(const std::vector<std::uint8_t>& logo, const std::filesystem::path& file,
                     int size) {
  const qw::ScreenImage image = icon(logo, size);
  const auto palette = qw::rgbPalette(qw::defaultPalette());
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << "// Written by quiltworks_make_icons from the maker logo.\n"
         "#include <cstdint>\n\n#include \"frontends/sdl/WindowIcon.h\"\n\n"
         "namespace qw {\nnamespace {\n\nconstexpr std::uint32_t kPixels[] = {";
  constexpr int kPerLine = 6;
  for (std::size_t at = 0; at < image.pixels.size(); ++at) {
    const std::size_t colour = image.pixels[at] * std::size_t{3};
    const std::uint32_t argb = 0xFF000000U | (std::uint32_t{palette[colour]} << 16U) |
                               (std::uint32_t{palette[colour + 1]} << 8U) | palette[colour + 2];
    out << (at % kPerLine == 0 ? "\n   " : "") << " 0x" << std::hex << std::setw(8)
        << std::setfill('0') << argb << ',';
  }
  out << std::dec << "\n};\n\n}  // namespace\n\nconst WindowIcon& windowIcon() {\n"
      << "  static const WindowIcon icon{" << size << ", kPixels};\n  return icon;\n}\n\n"
      << "}  // namespace qw\n";
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
  if (arguments.size() < 4) {
    std::cerr << "usage: quiltworks_make_icons LOGO.txt FOLDER SIZE...\n"
                 "       quiltworks_make_icons LOGO.txt --source FILE.cpp SIZE\n";
    return 2;
  }
  try {
    const std::vector<std::uint8_t> logo = readLogo(arguments[1]);
    if (std::string_view(arguments[2]) == "--source") {
      if (arguments.size() != 5) throw std::invalid_argument("--source takes a file and one size");
      writeIconSource(logo, arguments[3], iconSize(arguments[4]));
      return 0;
    }
    for (const char* size : arguments.subspan(3)) writeIcon(logo, arguments[2], iconSize(size));
  } catch (const std::exception& error) {
    std::cerr << "quiltworks_make_icons: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
