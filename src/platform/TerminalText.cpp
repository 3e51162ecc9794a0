/*
 * Turns control characters into visible \xHH text and writes error lines that have gone through
 * it. The writeErrorLine forms send the escaped line to standard error, a stream or an ErrorSink.
 * The sink from standardError writes its text as given, so escaping has to happen before it is
 * called.
 */
#include "platform/TerminalText.h"

#include <array>
#include <cstdio>
#include <ostream>
#include <string>

namespace qw {
namespace {

constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kC1Lead = 0xC2;  // U+0080 to U+009F are C2 80 to C2 9F
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

bool isC0OrDelete(unsigned char byte) {
  return byte < 0x20 || byte == kDelete;
}

// Needs both bytes: a C2 at the end of the text, or before a byte outside 80 to 9F, does not
// count.
bool startsC1Control(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || static_cast<unsigned char>(text[at]) != kC1Lead) return false;
  const auto next = static_cast<unsigned char>(text[at + 1]);
  return next >= kC1First && next <= kC1Last;
}

void appendEscaped(std::string& out, unsigned char byte) {
  static constexpr std::array<char, 16> kHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  // Byte 0x1B becomes the four characters \x1B.
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

}  // namespace

std::string escapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (startsC1Control(text, at)) {
      appendEscaped(out, byte);
      // Moves past the second byte as well, so U+009B gives \xC2\x9B once.
      appendEscaped(out, static_cast<unsigned char>(text[++at]));
    } else if (isC0OrDelete(byte)) {
      appendEscaped(out, byte);
    } else {
      out += text[at];
    }
  }
  return out;
}

void writeErrorLine(std::string_view line) {
  // The line end is added after escaping, since one inside the text becomes \x0A.
  const std::string text = escapeControlCharacters(line) + '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void writeErrorLine(std::ostream& errors, std::string_view line) {
  errors << escapeControlCharacters(line) << '\n';
}

void writeProgramLine(std::string_view message) {
  writeErrorLine("quiltworks: " + std::string(message));
}

ErrorSink standardError() {
  return [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };
}

void writeErrorLine(const ErrorSink& errors, std::string_view line) {
  errors(escapeControlCharacters(line) + '\n');
}

}  // namespace qw
