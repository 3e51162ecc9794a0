/*
 * Turns key presses, typed text and pointer events into one queue that is read from the front.
 * press() and typed() work as a pair through a flag that tells the next typed() whether its text
 * is dropped. An entry of another kind at the front hides what stands behind it, so a reader has
 * to ask for the kinds in turn. Keys and pointer events are counted apart, and the counts must
 * change with each entry added or taken.
 */
#include "platform/KeyboardBuffer.h"

#include <utility>

#include "platform/PcKeys.h"

namespace qw {

std::vector<std::string> keysForText(std::string_view utf8) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      if (lead >= 32) keys.push_back(pc::plainKey(lead));
      ++i;
    } else if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // Two-byte sequences hold U+0080..U+07FF; only up to U+00FF is a PC character.
      const auto trail = static_cast<unsigned char>(utf8[i + 1]);
      // The lead byte gives five bits and the trail byte six: C3 A9 is (3 << 6) | 0x29 = 0xE9, one
      // key.
      const int code = ((lead & 0x1F) << 6) | (trail & 0x3F);
      const bool wellFormed = (trail & 0xC0) == 0x80;
      if (wellFormed && code >= 0x80 && code <= 0xFF) keys.push_back(pc::plainKey(code));
      // After a bad trail byte only the lead is skipped, so C3 41 still gives the key A.
      i += wellFormed ? 2 : 1;
    } else {
      ++i;
      while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return keys;
}

void KeyboardBuffer::press(Press press) {
  textBelongsToPress_ = press.key.has_value() || !press.typesText;
  if (press.key) add(std::move(*press.key));
}

void KeyboardBuffer::typed(std::string_view utf8) {
  // Reading the flag also clears it, so one press drops one text at most.
  if (std::exchange(textBelongsToPress_, false)) return;
  for (std::string& key : keysForText(utf8)) add(std::move(key));
}

void KeyboardBuffer::pointer(const PointerEvent& event) {
  // A move right behind another only changes where the pointer got to: the editor draws a line
  // between successive positions, so a flood of moves costs nothing and leaves no gap.
  if (event.kind == PointerEvent::Kind::Move && !entries_.empty()) {
    auto* last = std::get_if<PointerEvent>(&entries_.back());
    if (last != nullptr && last->kind == PointerEvent::Kind::Move && last->button == event.button) {
      *last = event;
      return;
    }
  }
  // Only a new entry needs room; a move merged above has already returned.
  if (pointerCount_ == kPointerCapacity) return;
  entries_.emplace_back(event);
  ++pointerCount_;
}

bool KeyboardBuffer::keyWaits() const {
  return !entries_.empty() && std::holds_alternative<std::string>(entries_.front());
}

std::string KeyboardBuffer::take() {
  // std::get throws when another kind stands first, and an empty queue has no front, so keyWaits()
  // must hold before the call.
  std::string key = std::move(std::get<std::string>(entries_.front()));
  entries_.pop_front();
  --keyCount_;
  return key;
}

bool KeyboardBuffer::takeIf(std::string_view key) {
  if (!keyWaits() || std::get<std::string>(entries_.front()) != key) return false;
  take();
  return true;
}

std::optional<PointerEvent> KeyboardBuffer::takePointerEvent() {
  if (entries_.empty() || !std::holds_alternative<PointerEvent>(entries_.front()))
    return std::nullopt;
  const PointerEvent event = std::get<PointerEvent>(entries_.front());
  entries_.pop_front();
  --pointerCount_;
  return event;
}

std::optional<EndRequest> KeyboardBuffer::takeEndRequest() {
  if (entries_.empty() || !std::holds_alternative<EndRequest>(entries_.front()))
    return std::nullopt;
  const EndRequest request = std::get<EndRequest>(entries_.front());
  entries_.pop_front();
  return request;
}

void KeyboardBuffer::add(std::string key) {
  if (keyCount_ == kCapacity) return;  // a full buffer drops keys
  entries_.emplace_back(std::move(key));
  ++keyCount_;
}

}  // namespace qw
