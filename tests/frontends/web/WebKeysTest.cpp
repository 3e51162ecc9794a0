/*
 * Holds the browser's keyboard handling to the same results as the SDL window's. Each table row
 * describes one press twice, as a BrowserKey and as an SDL key with modifiers and typed text, and
 * lists the keys expected. The test sends the two forms through pressBrowserKey and pressKey into
 * separate KeyboardBuffers and compares what comes out. A key that should differ between the two
 * front ends therefore has no place in this table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/sdl/SdlKeys.h"
#include "frontends/web/WebKeys.h"
#include "platform/KeyboardBuffer.h"
#include "support/KeyNames.h"
#include "support/KeySequences.h"

namespace qw {
namespace {

using testing::chr;
using testing::drained;
using testing::ext;

// A press that types no character: key holds a name such as ArrowUp, which must not be taken for
// text.
BrowserKey named(const char* code, const char* key, bool ctrl = false, bool alt = false,
                 bool shift = false) {
  return {
      .code = code, .key = key, .typesCharacter = false, .ctrl = ctrl, .alt = alt, .shift = shift};
}

// A press that types: key holds the character itself in UTF-8, as the layout and the modifiers
// make it.
BrowserKey typing(const char* code, const char* key, bool ctrl = false, bool alt = false,
                  bool shift = false) {
  return {
      .code = code, .key = key, .typesCharacter = true, .ctrl = ctrl, .alt = alt, .shift = shift};
}

// One press as the browser reports it and as SDL reports it in the window (the key, its
// modifiers and the text it types), with the keys both must give.
struct SamePress {
  // code names the key's position on the keyboard and key what the layout makes of it. Both are
  // needed: Ctrl with code KeyY and key z is Ctrl+Z by its letter, while Alt with code KeyQ is
  // Alt+Q even where key is a ligature.
  BrowserKey browser;
  SDL_Keycode sdlKey;
  // SDL tells left from right and reports Num Lock; BrowserKey is given neither here. AltGr is
  // left Ctrl with right Alt in SDL and plain ctrl and alt in the browser's form, and the keypad's
  // state shows in key, as 8 or ArrowUp.
  Uint16 sdlModifiers;
  // Null where no text event follows the press. Text may be given and still yield no key, as with
  // the comma under Ctrl.
  const char* sdlText;
  // Empty where the press must give no key, as for a dead key or the euro sign, which Latin-1
  // lacks.
  std::vector<std::string> gives;
};

TEST(WebKeys, EveryPressGivesTheKeysTheWindowGives) {
  // chr is a one-character key and ext an extended one with its scan code. Ctrl with a letter
  // gives the letter's place in the alphabet, so a is 1 and z is 26, but Ctrl+Shift+Z gives 25,
  // the same as Ctrl+Y. Typed text arrives as UTF-8 and leaves as one Latin-1 character: the bytes
  // C3 A9 become 3 * 64 + 41 = 233.
  const std::vector<SamePress> table = {
      {named("Enter", "Enter"), SDLK_RETURN, KMOD_NONE, nullptr, {chr(13)}},
      {named("NumpadEnter", "Enter"), SDLK_KP_ENTER, KMOD_NONE, nullptr, {chr(13)}},
      {named("Escape", "Escape"), SDLK_ESCAPE, KMOD_NONE, nullptr, {chr(27)}},
      {named("Tab", "Tab", false, false, true), SDLK_TAB, KMOD_LSHIFT, nullptr, {chr(9)}},
      {named("Backspace", "Backspace"), SDLK_BACKSPACE, KMOD_NONE, nullptr, {chr(8)}},
      {named("ArrowUp", "ArrowUp"), SDLK_UP, KMOD_NONE, nullptr, {ext(72)}},
      {named("ArrowRight", "ArrowRight", false, false, true),
       SDLK_RIGHT,
       KMOD_LSHIFT,
       nullptr,
       {ext(77)}},
      {named("Numpad8", "ArrowUp"), SDLK_KP_8, KMOD_NONE, nullptr, {ext(72)}},
      // Alt with the grey arrows gives the PC's own codes; the keypad's arrows and Ctrl+Alt
      // stay plain.
      {named("ArrowUp", "ArrowUp", false, true), SDLK_UP, KMOD_LALT, nullptr, {ext(152)}},
      {named("ArrowLeft", "ArrowLeft", false, true), SDLK_LEFT, KMOD_RALT, nullptr, {ext(155)}},
      {named("ArrowRight", "ArrowRight", false, true, true),
       SDLK_RIGHT,
       KMOD_LALT | KMOD_LSHIFT,
       nullptr,
       {ext(157)}},
      {named("ArrowDown", "ArrowDown", false, true), SDLK_DOWN, KMOD_LALT, nullptr, {ext(160)}},
      {named("ArrowLeft", "ArrowLeft", true), SDLK_LEFT, KMOD_LCTRL, nullptr, {ext(75)}},
      {named("ArrowLeft", "ArrowLeft", true, true),
       SDLK_LEFT,
       KMOD_LCTRL | KMOD_LALT,
       nullptr,
       {ext(75)}},
      {named("Numpad4", "ArrowLeft", false, true), SDLK_KP_4, KMOD_LALT, nullptr, {ext(75)}},
      {typing("Numpad8", "8"), SDLK_KP_8, KMOD_NUM, "8", {"8"}},
      {named("NumpadDecimal", "Delete"), SDLK_KP_PERIOD, KMOD_NONE, nullptr, {ext(83)}},
      {named("Home", "Home"), SDLK_HOME, KMOD_NONE, nullptr, {ext(71)}},
      {named("End", "End"), SDLK_END, KMOD_NONE, nullptr, {ext(79)}},
      {named("PageUp", "PageUp"), SDLK_PAGEUP, KMOD_NONE, nullptr, {ext(73)}},
      {named("PageDown", "PageDown"), SDLK_PAGEDOWN, KMOD_NONE, nullptr, {ext(81)}},
      {named("Insert", "Insert"), SDLK_INSERT, KMOD_NONE, nullptr, {ext(82)}},
      {named("Delete", "Delete"), SDLK_DELETE, KMOD_NONE, nullptr, {ext(83)}},
      {named("F1", "F1"), SDLK_F1, KMOD_NONE, nullptr, {ext(59)}},
      {named("F1", "F1", false, false, true), SDLK_F1, KMOD_RSHIFT, nullptr, {ext(84)}},
      {named("F10", "F10", true), SDLK_F10, KMOD_LCTRL, nullptr, {ext(103)}},
      {named("F3", "F3", false, true), SDLK_F3, KMOD_LALT, nullptr, {ext(106)}},
      {named("F11", "F11"), SDLK_F11, KMOD_NONE, nullptr, {ext(133)}},
      {named("F12", "F12", false, true), SDLK_F12, KMOD_LALT, nullptr, {ext(140)}},
      {typing("KeyA", "a", true), SDLK_a, KMOD_LCTRL, nullptr, {chr(1)}},
      {typing("KeyB", "B", true, false, true), SDLK_b, KMOD_RCTRL | KMOD_LSHIFT, nullptr, {chr(2)}},
      {typing("KeyZ", "z", true), SDLK_z, KMOD_LCTRL, nullptr, {chr(26)}},  // undo
      {typing("KeyY", "y", true), SDLK_y, KMOD_RCTRL, nullptr, {chr(25)}},  // redo
      {typing("KeyZ", "Z", true, false, true),
       SDLK_z,
       KMOD_RCTRL | KMOD_LSHIFT,
       nullptr,
       {chr(25)}},  // redo too, as in most programs
      // A layout that puts Y where US keyboards have Z (German): the letter decides.
      {typing("KeyY", "z", true), SDLK_z, KMOD_LCTRL, nullptr, {chr(26)}},
      {typing("KeyQ", "q", false, true), SDLK_q, KMOD_LALT, nullptr, {ext(16)}},
      {typing("KeyI", "i", false, true), SDLK_i, KMOD_LALT, nullptr, {ext(23)}},
      // Option+Q on a Mac types a ligature; the key is still Alt+Q.
      {typing("KeyQ", "\xC5\x93", false, true), SDLK_q, KMOD_LALT, nullptr, {ext(16)}},
      {typing("Digit1", "1", false, true), SDLK_1, KMOD_LALT, nullptr, {ext(120)}},
      {typing("Equal", "+", false, true, true),
       SDLK_EQUALS,
       KMOD_LALT | KMOD_LSHIFT,
       nullptr,
       {ext(131)}},
      {typing("Comma", ",", false, true), SDLK_COMMA, KMOD_LALT, nullptr, {ext(51)}},
      {typing("Slash", "/", false, true), SDLK_SLASH, KMOD_LALT, nullptr, {ext(53)}},
      {typing("Comma", ",", true), SDLK_COMMA, KMOD_LCTRL, ",", {}},
      {typing("KeyQ", "@", true, true), SDLK_q, KMOD_LCTRL | KMOD_RALT, "@", {"@"}},
      {typing("KeyA", "a"), SDLK_a, KMOD_NONE, "a", {"a"}},
      {typing("KeyA", "A", false, false, true), SDLK_a, KMOD_LSHIFT, "A", {"A"}},
      {typing("Space", " "), SDLK_SPACE, KMOD_NONE, " ", {" "}},
      {typing("Space", " ", true), SDLK_SPACE, KMOD_LCTRL, " ", {" "}},
      {typing("Digit2", "\xC3\xA9"), 0xE9, KMOD_NONE, "\xC3\xA9", {chr(233)}},
      {typing("KeyE", "\xE2\x82\xAC", true, true),
       SDLK_e,
       KMOD_LCTRL | KMOD_RALT,
       "\xE2\x82\xAC",
       {}},
      {named("Quote", "Dead"), SDLK_QUOTE, KMOD_NONE, nullptr, {}},
  };
  for (const SamePress& press : table) {
    // Fresh buffers for each row, so that neither unread keys nor the memory of an earlier press
    // can reach the next one.
    KeyboardBuffer web;
    pressBrowserKey(web, press.browser);
    KeyboardBuffer window;
    pressKey(window, press.sdlKey, press.sdlModifiers);
    // The text must come after its press, as SDL delivers it, because the press decides what
    // becomes of it: the comma typed under Ctrl is dropped, while the blank under Ctrl is kept.
    if (press.sdlText != nullptr) window.typed(press.sdlText);
    // Kept in a variable because draining takes the keys out, and they are compared twice.
    const auto webKeys = drained(web);
    EXPECT_EQ(webKeys, press.gives) << press.browser.code << " " << press.browser.key;
    // The first check ties the browser's keys to the table, and this one ties the window's keys to
    // the browser's. A change to one side alone then fails here, and the code and key printed tell
    // which row it was.
    EXPECT_EQ(webKeys, drained(window)) << press.browser.code << " " << press.browser.key;
  }
}

}  // namespace
}  // namespace qw
