#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontends/sdl/SdlKeys.h"
#include "support/KeyNames.h"
#include "support/KeySequences.h"

namespace qw {
namespace {

using testing::chr;
using testing::drained;
using testing::ext;

struct Press {
  SDL_Keycode key;
  Uint16 modifiers;
  std::optional<std::string> gives;
};

TEST(SdlKeys, PressesGiveThePcKeyStrings) {
  const std::vector<Press> table = {
      {SDLK_RETURN, KMOD_NONE, chr(13)},
      {SDLK_KP_ENTER, KMOD_NONE, chr(13)},
      {SDLK_ESCAPE, KMOD_NONE, chr(27)},
      {SDLK_TAB, KMOD_LSHIFT, chr(9)},
      {SDLK_BACKSPACE, KMOD_NONE, chr(8)},
      {SDLK_UP, KMOD_NONE, ext(72)},
      {SDLK_DOWN, KMOD_NONE, ext(80)},
      {SDLK_LEFT, KMOD_NONE, ext(75)},
      {SDLK_RIGHT, KMOD_LSHIFT, ext(77)},
      {SDLK_HOME, KMOD_NONE, ext(71)},
      {SDLK_END, KMOD_NONE, ext(79)},
      {SDLK_PAGEUP, KMOD_NONE, ext(73)},
      {SDLK_PAGEDOWN, KMOD_NONE, ext(81)},
      {SDLK_INSERT, KMOD_NONE, ext(82)},
      {SDLK_DELETE, KMOD_NONE, ext(83)},
      {SDLK_F1, KMOD_NONE, ext(59)},
      {SDLK_F10, KMOD_NONE, ext(68)},
      {SDLK_F11, KMOD_NONE, ext(133)},
      {SDLK_F12, KMOD_NONE, ext(134)},
      {SDLK_F1, KMOD_RSHIFT, ext(84)},
      {SDLK_F10, KMOD_LCTRL, ext(103)},
      {SDLK_F3, KMOD_LALT, ext(106)},
      {SDLK_F12, KMOD_LALT, ext(140)},
      {SDLK_a, KMOD_LCTRL, chr(1)},
      {SDLK_b, KMOD_RCTRL | KMOD_LSHIFT, chr(2)},
      {SDLK_z, KMOD_LCTRL, chr(26)},                // undo
      {SDLK_y, KMOD_RCTRL, chr(25)},                // redo
      {SDLK_y, KMOD_LCTRL | KMOD_LSHIFT, chr(25)},  // redo
      {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, chr(25)},  // redo too, as in most programs
      {SDLK_q, KMOD_LALT, ext(16)},
      {SDLK_m, KMOD_LALT, ext(50)},
      {SDLK_i, KMOD_LALT, ext(23)},  // the picture import
      {SDLK_1, KMOD_LALT, ext(120)},
      {SDLK_0, KMOD_RALT, ext(129)},
      {SDLK_MINUS, KMOD_LALT, ext(130)},
      {SDLK_EQUALS, KMOD_LALT | KMOD_LSHIFT, ext(131)},
      {SDLK_COMMA, KMOD_LALT, ext(51)},
      {SDLK_PERIOD, KMOD_LALT | KMOD_LSHIFT, ext(52)},
      {SDLK_SLASH, KMOD_RALT, ext(53)},
      {SDLK_LEFTBRACKET, KMOD_LALT, ext(26)},
      {SDLK_KP_4, KMOD_NONE, ext(75)},  // keypad as cursor keys without Num Lock
      {SDLK_UP, KMOD_LALT, ext(152)},   // Alt with the grey arrows: the PC's own codes
      {SDLK_LEFT, KMOD_RALT, ext(155)},
      {SDLK_RIGHT, KMOD_LALT | KMOD_LSHIFT, ext(157)},
      {SDLK_DOWN, KMOD_LALT, ext(160)},
      {SDLK_LEFT, KMOD_LCTRL, ext(75)},
      {SDLK_RIGHT, KMOD_LCTRL | KMOD_LALT, ext(77)},
      {SDLK_KP_4, KMOD_LALT, ext(75)},
      {SDLK_KP_PERIOD, KMOD_NONE, ext(83)},
      // These type text instead, so the press itself gives nothing.
      {SDLK_a, KMOD_NONE, std::nullopt},
      {SDLK_a, KMOD_LSHIFT, std::nullopt},
      {SDLK_SPACE, KMOD_NONE, std::nullopt},
      {SDLK_1, KMOD_NONE, std::nullopt},
      {SDLK_e, KMOD_LCTRL | KMOD_RALT, std::nullopt},  // AltGr
      {SDLK_0, KMOD_LCTRL | KMOD_RALT, std::nullopt},
      {SDLK_EQUALS, KMOD_NONE, std::nullopt},
      {SDLK_COMMA, KMOD_LSHIFT, std::nullopt},
      {SDLK_KP_4, KMOD_NUM, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const Press& press : table) {
    EXPECT_EQ(keyForPress(press.key, press.modifiers), press.gives)
        << SDL_GetKeyName(press.key) << " with modifiers " << press.modifiers;
  }
}

TEST(SdlKeys, TypedTextGivesLatin1KeysOnly) {
  using ::testing::ElementsAre;
  EXPECT_THAT(keysForText("a"), ElementsAre("a"));
  EXPECT_THAT(keysForText("A "), ElementsAre("A", " "));
  EXPECT_THAT(keysForText("\xC3\xA9\xC2\xA3"), ElementsAre(chr(0xE9), chr(0xA3)));  // é £
  EXPECT_THAT(keysForText("\xE2\x82\xAC"
                          "b"),
              ElementsAre("b"));  // € has no PC code here
  EXPECT_THAT(keysForText("\xF0\x9F\x98\x80"), ElementsAre());
  EXPECT_THAT(keysForText("\xC3"
                          "c"),
              ElementsAre("c"));  // a broken sequence is skipped
}

TEST(KeyboardBuffer, EveryPressGivesOneKey) {
  using ::testing::ElementsAre;
  KeyboardBuffer buffer;
  // Events as SDL delivers them: a press, then the text it types, if any.
  pressKey(buffer, SDLK_a, KMOD_LSHIFT);
  buffer.typed("A");
  pressKey(buffer, SDLK_a, KMOD_LCTRL);
  buffer.typed("a");  // some systems still type the letter under Ctrl
  pressKey(buffer, SDLK_RIGHT, KMOD_NONE);
  pressKey(buffer, SDLK_SPACE, KMOD_NONE);
  buffer.typed(" ");
  pressKey(buffer, SDLK_q, KMOD_LALT);
  buffer.typed("q");
  pressKey(buffer, SDLK_e, KMOD_LCTRL | KMOD_RALT);  // AltGr: the typed character is the key
  buffer.typed("\xE2\x82\xAC");                      // a euro sign has no key, and none is made up
  pressKey(buffer, SDLK_LSHIFT, KMOD_LSHIFT);
  buffer.typed("\xC3\xA9");  // composed text arrives after a press that gave no key
  EXPECT_THAT(drained(buffer), ElementsAre("A", chr(1), ext(77), " ", ext(16), chr(0xE9)));
}

TEST(KeyboardBuffer, CtrlOrAltWithACharacterKeyTypesNothing) {
  using ::testing::ElementsAre;
  KeyboardBuffer buffer;
  pressKey(buffer, SDLK_COMMA, KMOD_LCTRL);
  buffer.typed(",");
  pressKey(buffer, SDLK_EQUALS, KMOD_RCTRL);
  buffer.typed("=");
  pressKey(buffer, static_cast<SDL_Keycode>(0xE9), KMOD_LALT);  // é on a French keyboard
  buffer.typed("\xC3\xA9");
  pressKey(buffer, SDLK_SPACE, KMOD_LCTRL);  // the space bar still gives a blank
  buffer.typed(" ");
  pressKey(buffer, SDLK_q, KMOD_LCTRL | KMOD_RALT);  // AltGr types
  buffer.typed("@");
  EXPECT_THAT(drained(buffer), ElementsAre(" ", "@"));
}

TEST(KeyboardBuffer, AltEnterGivesNoKeyAndAFullBufferDropsKeys) {
  KeyboardBuffer buffer;
  EXPECT_FALSE(pressKey(buffer, SDLK_RETURN, KMOD_LALT));
  buffer.typed("\r");
  EXPECT_TRUE(buffer.empty());
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(pressKey(buffer, SDLK_F1, KMOD_NONE));
  }
  pressKey(buffer, SDLK_x, KMOD_NONE);
  buffer.typed("x");
  const auto keys = drained(buffer);
  EXPECT_EQ(keys.size(), KeyboardBuffer::kCapacity);
  EXPECT_EQ(keys.back(), ext(59));
}

}  // namespace
}  // namespace qw
