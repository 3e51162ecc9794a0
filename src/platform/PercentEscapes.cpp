/*
 * Writes text as printable bytes without blanks and reads it back, byte by byte, with no regard to
 * the text's encoding.
 */
#include "platform/PercentEscapes.h"

namespace qw {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool passesUnescaped(unsigned char byte) {
  return byte >= '!' && byte <= '~' && byte != '%';
}

int hexValue(char digit) {
  // Small letters are read too, though capitals are written: %e9 and %E9 both give byte 233.
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  const std::size_t at = kHexDigits.find(digit);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string percentEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (passesUnescaped(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 15];
    }
  }
  return out;
}

std::optional<std::string> percentUnescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: of three characters, a '%' at 0 passes and one at 1
    // fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace qw
