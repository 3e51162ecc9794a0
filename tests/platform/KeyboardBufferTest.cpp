// The pointer's events in the type-ahead buffer: in line with the keys, in the order they came.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/KeyboardBuffer.h"

namespace qw {
namespace {

using Entry = std::variant<std::string, PointerEvent>;

// Button and last field are fixed, so events made here differ only in kind and position.
PointerEvent at(PointerEvent::Kind kind, int x, int y) {
  return PointerEvent{kind, PointerButton::Left, x, y, 0};
}

void add(KeyboardBuffer& buffer, const Entry& entry) {
  if (const auto* key = std::get_if<std::string>(&entry)) {
    buffer.press({.key = *key});
  } else {
    buffer.pointer(std::get<PointerEvent>(entry));
  }
}

// Everything the buffer holds, taken as a program's key requests would.
std::vector<Entry> drain(KeyboardBuffer& buffer) {
  std::vector<Entry> taken;
  while (!buffer.empty()) {
    // Yields nothing while a key stands first, which sends the loop to the key branch; trying both
    // in turn keeps the order of arrival.
    if (std::optional<PointerEvent> event = buffer.takePointerEvent()) {
      taken.emplace_back(*event);
    } else {
      EXPECT_TRUE(buffer.keyWaits());
      taken.emplace_back(buffer.take());
    }
  }
  return taken;
}

TEST(KeyboardBuffer, PointerEventsWaitInLineWithTheKeys) {
  using Kind = PointerEvent::Kind;
  struct Case {
    const char* what;
    std::vector<Entry> added;
    std::vector<Entry> taken;
  };
  // In the second row the moves to (2, 2), (3, 3) and (9, 4) collapse into the last one, while the
  // press and release around them stay. In the third row a key separates the moves, and merging
  // them would lose their order relative to it.
  const std::vector<Case> table = {
      {"keys and clicks in turn",
       {"a", at(Kind::Press, 1, 2), at(Kind::Release, 1, 2), "b"},
       {"a", at(Kind::Press, 1, 2), at(Kind::Release, 1, 2), "b"}},
      {"moves in a row end where the last went",
       {at(Kind::Press, 1, 1), at(Kind::Move, 2, 2), at(Kind::Move, 3, 3), at(Kind::Move, 9, 4),
        at(Kind::Release, 9, 4)},
       {at(Kind::Press, 1, 1), at(Kind::Move, 9, 4), at(Kind::Release, 9, 4)}},
      {"a key between moves keeps both",
       {at(Kind::Move, 2, 2), "x", at(Kind::Move, 3, 3)},
       {at(Kind::Move, 2, 2), "x", at(Kind::Move, 3, 3)}},
  };
  for (const Case& entry : table) {
    // A new buffer for each row keeps one row's entries out of the next.
    KeyboardBuffer buffer;
    for (const Entry& added : entry.added) add(buffer, added);
    EXPECT_EQ(drain(buffer), entry.taken) << entry.what;
  }
}

TEST(KeyboardBuffer, AKeyStandingFirstIsNoPointerEvent) {
  KeyboardBuffer buffer;
  buffer.press({.key = "a"});
  buffer.pointer(at(PointerEvent::Kind::Press, 0, 0));
  // The refused request must leave the line untouched: the key is still there for take, and the
  // press behind it comes forward only afterwards.
  EXPECT_EQ(buffer.takePointerEvent(), std::nullopt);
  EXPECT_EQ(buffer.take(), "a");
  EXPECT_FALSE(buffer.keyWaits());
  EXPECT_TRUE(buffer.takePointerEvent().has_value());
}

TEST(KeyboardBuffer, PointerEventsLeaveTheKeysTheirRoom) {
  KeyboardBuffer buffer;
  // Presses are used because moves in a row would merge into one entry and never fill the room.
  for (std::size_t i = 0; i < KeyboardBuffer::kPointerCapacity + 5; ++i)
    buffer.pointer(at(PointerEvent::Kind::Press, 0, 0));
  // The pointer events are already at their limit here, so a shared limit would leave fewer than
  // kCapacity keys. The five extra of each kind are dropped.
  for (std::size_t i = 0; i < KeyboardBuffer::kCapacity + 5; ++i) buffer.press({.key = "k"});
  std::size_t events = 0;
  std::size_t keys = 0;
  // The conditional picks which counter to increment.
  for (const Entry& entry : drain(buffer))
    (std::holds_alternative<std::string>(entry) ? keys : events)++;
  EXPECT_EQ(events, KeyboardBuffer::kPointerCapacity);
  EXPECT_EQ(keys, KeyboardBuffer::kCapacity);
}

}  // namespace
}  // namespace qw
