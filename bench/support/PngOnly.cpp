// The yardstick of start-up: a C++ program that only links libpng (and the C++ library) and asks
// libpng its version.
#include <png.h>

#include <string>

int main() {
  const std::string version = png_get_libpng_ver(nullptr);
  return version.empty() ? 1 : 0;
}
