#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace qw {

// A text for standard error with its control characters written as \xHH: a file name may hold
// any byte but '/' and NUL, and an escape sequence in one must not reach the user's terminal.
// The C0 controls, DEL and the C1 controls in their UTF-8 form are escaped; every other byte,
// the rest of UTF-8 included, is kept.
std::string escapeControlCharacters(std::string_view text);

// Writes one line on standard error (or the stream standing for it), escaped as above, and its
// line end: every line the program writes there goes through here.
void writeErrorLine(std::ostream& errors, std::string_view line);

}  // namespace qw
