/*
 * Upper-cases a key string through the platform's ASCII conversion.
 */
#include "editor/Keys.h"

#include "platform/AsciiCase.h"

namespace qw::keys {

std::string upperCased(std::string_view key) {
  return upperCasedAscii(key);
}

}  // namespace qw::keys
