#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace qw {

// A text for standard error with its control characters written as \xHH: a file name may hold
// any byte but '/' and NUL, and an escape sequence in one must not reach the user's terminal.
// The C0 controls, DEL and the C1 controls in their UTF-8 form are escaped; every other byte,
// the rest of UTF-8 included, is kept.
std::string escapeControlCharacters(std::string_view text);

// Writes one line on standard error, escaped as above, and its line end: every line the program
// writes there goes through here. Not through iostreams, which the page's program leaves out.
void writeErrorLine(std::string_view line);

// The same line on a stream that a writer was given in place of standard error.
void writeErrorLine(std::ostream& errors, std::string_view line);

// The program's own line on standard error, "quiltworks: " and the message: a warning, after
// which the run goes on, or the one line that tells why a run ends (written by the run's end
// alone, app/ExitStatus).
void writeProgramLine(std::string_view message);

// Where error lines go, text by text: standard error, or a test's text. A sink of our own, so
// that what writes through it needs no stream library (which the page's program would carry).
using ErrorSink = std::function<void(std::string_view text)>;
// Standard error through <cstdio>, unbuffered as std::cerr is.
ErrorSink standardError();
void writeErrorLine(const ErrorSink& errors, std::string_view line);

}  // namespace qw
