/*
 * Declares commands that move the cursor one cell, edit or sample the cell under it, and toggle
 * tracing.
 */
#pragma once

#include "editor/Editor.h"

namespace qw {

void cursorUp(Editor& editor);
void cursorDown(Editor& editor);
void cursorLeft(Editor& editor);
void cursorRight(Editor& editor);
void setPixel(Editor& editor);     // SPACE
void clearPixel(Editor& editor);   // BACKSPACE
void eyedropper(Editor& editor);   // D
void toggleTrace(Editor& editor);  // T

}  // namespace qw
