#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/EndRequest.h"
#include "platform/PointerEvent.h"

namespace qw {

// The keys of typed text (UTF-8): one key a character in the Latin-1 range, others dropped.
std::vector<std::string> keysForText(std::string_view utf8);

// The type-ahead buffer of a PC keyboard, filled from key presses and the text they type, as a
// desktop or a browser reports them: a press first, then the text it typed, if any. A press that
// gives a key of its own drops the text that follows it, so one press is one key. A request to
// close waits behind the keys typed before it, so that it judges the tile they make; the end of
// the session goes before everything. The pointer's events wait in the same line, in the order
// they came with the keys.
class KeyboardBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;
  // Moves in a row are merged into the last, so only presses and releases fill this.
  static constexpr std::size_t kPointerCapacity = 64;

  // What a press means: a key of its own, nothing at all (its text is dropped too), or nothing
  // but the text it types.
  struct Press {
    std::optional<std::string> key;
    bool typesText = true;
  };
  void press(Press press);
  void typed(std::string_view utf8);
  void pointer(const PointerEvent& event);

  void requestClose() { entries_.emplace_back(EndRequest::Close); }
  void requestQuit() { entries_.emplace_front(EndRequest::Quit); }

  bool empty() const { return entries_.empty(); }  // nothing waits
  bool keyWaits() const;                           // a key stands first
  std::string take();                              // the first key; one must stand first
  bool takeIf(std::string_view key);               // that key, taken when it stands first
  // The request that stands first, taken; nothing when something else or nothing stands there.
  std::optional<EndRequest> takeEndRequest();
  // The pointer event that stands first, taken; nothing when something else or nothing stands
  // there.
  std::optional<PointerEvent> takePointerEvent();

 private:
  void add(std::string key);

  std::deque<std::variant<std::string, EndRequest, PointerEvent>> entries_;
  std::size_t keyCount_ = 0;  // requests never fill the buffer
  std::size_t pointerCount_ = 0;
  bool textBelongsToPress_ = false;
};

}  // namespace qw
