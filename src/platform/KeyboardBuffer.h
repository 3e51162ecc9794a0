#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

// The keys of typed text (UTF-8): one key a character in the Latin-1 range, others dropped.
std::vector<std::string> keysForText(std::string_view utf8);

// The type-ahead buffer of a PC keyboard, filled from key presses and the text they type, as a
// desktop or a browser reports them: a press first, then the text it typed, if any. A press that
// gives a key of its own drops the text that follows it, so one press is one key.
class KeyboardBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // What a press means: a key of its own, nothing at all (its text is dropped too), or nothing
  // but the text it types.
  struct Press {
    std::optional<std::string> key;
    bool typesText = true;
  };
  void press(Press press);
  void typed(std::string_view utf8);

  bool empty() const { return keys_.empty(); }
  std::string take();  // the oldest key; the buffer must not be empty

 private:
  void add(std::string key);

  std::deque<std::string> keys_;
  bool textBelongsToPress_ = false;
};

}  // namespace qw
