#pragma once

namespace qw {

// What the key stream brings besides keys: the user's request to close the window or the page,
// which the program answers, and the end of the session (a signal, the desktop going away),
// which ends the run with status 0.
enum class EndRequest { Close, Quit };

}  // namespace qw
