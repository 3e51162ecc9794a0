#pragma once

#include <string>

#include "platform/Screen.h"

namespace qw {

// The screen as it is shown, as PNG bytes: graphics at 320 x 200, the text screen at 640 x 400.
std::string screenPng(const Screen& screen);

}  // namespace qw
