#pragma once

#include <functional>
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

// Where error lines go, text by text: standard error, or a test's text. A sink of our own, so
// that what writes through it needs no stream library (which the page's program would carry).
using ErrorSink = std::function<void(std::string_view text)>;
// Standard error through <cstdio>, unbuffered as std::cerr is.
ErrorSink standardError();
void writeErrorLine(const ErrorSink& errors, std::string_view line);

}  // namespace qw
