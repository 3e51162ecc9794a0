#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qw {

// Names in the program's own text files (quilts, the tileset order, recovery records) stand on
// one line between blanks: every byte outside '!'..'~', and '%' itself, is written as %XX.
std::string percentEscaped(std::string_view text);

// The text back; nothing when a '%' is not followed by two hexadecimal digits.
std::optional<std::string> percentUnescaped(std::string_view text);

}  // namespace qw
