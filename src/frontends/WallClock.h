#pragma once

namespace qw {

// The local time of day in seconds, with its fraction (below 0.999 into the last second), as the
// PC's timer gives it to the program.
double localSecondsSinceMidnight();

}  // namespace qw
