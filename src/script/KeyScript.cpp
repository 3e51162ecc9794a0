/*
 * Turns the text of a key script into tokens, one for each call of next(). Characters reach it
 * through peek() and advance(), which walk the pieces handed out by the source and keep the line
 * and column that error messages quote. A "<" passes control to bracketed(), which gathers the
 * text up to ">" in bracket_ and lets interpret() decide what it means. Malformed text ends in
 * failAtToken(), which throws, so no half-filled token is returned. A check() belongs before the
 * first next(), because it rewinds to the beginning.
 */
#include "script/KeyScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <optional>
#include <utility>

#include "platform/AsciiCase.h"
#include "platform/PcKeys.h"
#include "platform/Screen.h"

namespace qw {
namespace {

// The message in interpret() spells this limit out, so the two change together.
constexpr int kMaxIdleCount = 1'000'000;

// Accepts only text that is a number to its last character: "12x" stops the parse at the x and is
// refused. Both bounds are inclusive.
std::optional<int> numberIn(std::string_view digits, int low, int high) {
  // Nine digits reach at most 999,999,999, which fits an int of 32 bits.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "f7" -> 7 for the function keys f1..f12; nullopt otherwise.
std::optional<int> functionKeyNumber(std::string_view name) {
  if (name.size() < 2 || name[0] != 'f') return std::nullopt;
  return numberIn(name.substr(1), 1, pc::kFunctionKeys);
}

// At most one modifier is stripped: "shift-f3" leaves "f3", while "ctrl-alt-f3" leaves "alt-f3",
// which functionKeyNumber() refuses.
std::optional<std::string> namedFunctionKey(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, pc::Modifier>, 3> kModifiers = {
      {{"shift-", pc::Modifier::kShift},
       {"ctrl-", pc::Modifier::kCtrl},
       {"alt-", pc::Modifier::kAlt}}};
  auto modifier = pc::Modifier::kNone;
  for (const auto& [prefix, held] : kModifiers) {
    if (name.starts_with(prefix)) {
      name.remove_prefix(prefix.size());
      modifier = held;
      break;
    }
  }
  const auto number = functionKeyNumber(name);
  if (!number) return std::nullopt;
  return pc::extendedKey(pc::functionKeyScanCode(*number, modifier));
}

// Expects a name already in lower case, as interpret() passes it. Exactly one letter may follow
// the prefix, so "ctrl-f1" is no match here.
std::optional<std::string> namedLetterChord(std::string_view name) {
  const bool ctrl = name.starts_with("ctrl-");
  const bool alt = name.starts_with("alt-");
  if (!ctrl && !alt) return std::nullopt;
  name.remove_prefix(ctrl ? 5 : 4);
  if (name.size() != 1 || name[0] < 'a' || name[0] > 'z') return std::nullopt;
  return ctrl ? pc::ctrlLetter(name[0]) : pc::altLetter(name[0]);
}

// Names must match whole. "lt" is the way to script a "<", since a bare one opens a token.
std::optional<std::string> namedSimpleKey(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, char>, 7> kPlain = {{{"enter", pc::kEnter},
                                                                        {"esc", pc::kEscape},
                                                                        {"tab", pc::kTab},
                                                                        {"bs", pc::kBackspace},
                                                                        {"space", pc::kSpace},
                                                                        {"lt", '<'},
                                                                        {"gt", '>'}}};
  for (const auto& [keyName, code] : kPlain)
    if (name == keyName) return pc::plainKey(code);
  for (const pc::NavigationKey& key : pc::kNavigationKeys)
    if (name == key.name) return pc::extendedKey(key.scanCode);
  for (const pc::AltArrowKey& key : pc::kAltArrowKeys)
    if (name == key.name) return pc::extendedKey(key.scanCode);
  return std::nullopt;
}

constexpr std::size_t kShownOfUnclosed = 20;
// Repeated in the wheel message of interpretPointer().
constexpr int kMaxWheelSteps = 255;

// "12,34" inside the screen.
std::optional<PointerEvent> pointAt(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // Only the first comma splits, so "1,2,3" leaves "2,3" for y and is refused. Blanks are refused
  // too, as from_chars skips none.
  const auto x = numberIn(text.substr(0, comma), 0, Screen::kWidth - 1);
  const auto y = numberIn(text.substr(comma + 1), 0, Screen::kHeight - 1);
  if (!x || !y) return std::nullopt;
  PointerEvent event;
  event.x = *x;
  event.y = *y;
  return event;
}

// A press and a release at one point.
std::optional<std::vector<PointerEvent>> clickAt(std::string_view text, PointerButton button) {
  auto press = pointAt(text);
  if (!press) return std::nullopt;
  press->button = button;
  // Copied after the button is set, so the release carries the same button and position.
  PointerEvent release = *press;
  release.kind = PointerEvent::Kind::Release;
  return std::vector<PointerEvent>{*press, release};
}

// "X1,Y1;X2,Y2;...": a press at the first point, moves through the others, a release at the
// last.
std::optional<std::vector<PointerEvent>> dragThrough(std::string_view text) {
  std::vector<PointerEvent> events;
  for (;;) {
    const std::size_t semicolon = text.find(';');
    // Without a semicolon, npos makes this take all the remaining text. A trailing semicolon
    // leaves an empty last point, which makes the whole drag malformed.
    auto point = pointAt(text.substr(0, semicolon));
    if (!point) return std::nullopt;
    point->kind = events.empty() ? PointerEvent::Kind::Press : PointerEvent::Kind::Move;
    events.push_back(*point);
    if (semicolon == std::string_view::npos) break;
    text.remove_prefix(semicolon + 1);
  }
  if (events.size() < 2) return std::nullopt;
  // The release repeats the last point: "10,10;20,20" gives a press at 10,10, a move to 20,20 and
  // a release at 20,20.
  PointerEvent release = events.back();
  release.kind = PointerEvent::Kind::Release;
  events.push_back(release);
  return events;
}

// "+3" or "-1".
std::optional<std::vector<PointerEvent>> wheelTurn(std::string_view text) {
  // The sign is required and cut off before the number is read, so the range from 1 refuses "+0",
  // and "-3" becomes -3 steps.
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const auto steps = numberIn(text.substr(1), 1, kMaxWheelSteps);
  if (!steps) return std::nullopt;
  PointerEvent event;
  event.kind = PointerEvent::Kind::Wheel;
  event.wheelSteps = text[0] == '+' ? *steps : -*steps;
  return std::vector<PointerEvent>{event};
}
// The longest token is a <state:FILE> naming the longest path a system call takes; reading stops
// there, so a "<" with no ">" in an endless stream costs no more memory than this.
constexpr std::size_t kLongestToken = std::string_view("<state:>").size() + PATH_MAX - 1;

}  // namespace

KeyScript::KeyScript(std::unique_ptr<ScriptSource> source) : source_(std::move(source)) {}

// Fetches a new piece once the current one is used up; an empty piece means the end of the script.
// It may replace piece_, so views of the old piece must not be relied on afterwards.
std::optional<char> KeyScript::peek() {
  while (at_ == piece_.size()) {
    piece_ = source_->nextPiece();
    at_ = 0;
    if (piece_.empty()) return std::nullopt;
  }
  return piece_[at_];
}

// Needs a successful peek() first, since it indexes piece_ unchecked. Columns count bytes.
void KeyScript::advance() {
  if (piece_[at_++] == '\n') {
    ++line_;
    column_ = 1;
  } else {
    ++column_;
  }
}

std::optional<ScriptToken> KeyScript::next() {
  // The condition tests whether a character was found, not its value, so a NUL byte still enters
  // the loop and is reported.
  while (const std::optional<char> c = peek()) {
    if (*c == '\r' || *c == '\n') {
      advance();
    } else if (*c == '\0') {
      // Taken as a key, an endless run of them (a device such as /dev/zero) would never end.
      failAtToken(startToken(), "a NUL byte is no key (<chr:0> is one)");
    } else if (*c == '<') {
      return bracketed();
    } else {
      // Taken before advance(), so the token holds the position of its own character.
      ScriptToken token = startToken();
      token.key = std::string(1, *c);
      advance();
      return token;
    }
  }
  return std::nullopt;
}

void KeyScript::check(const std::function<void(const ScriptToken&)>& inspect) {
  // Returns before reading anything, so a source that can't rewind loses no input.
  if (!source_->canRewind()) return;
  while (const std::optional<ScriptToken> token = next()) {
    if (inspect) inspect(*token);
  }
  source_->rewind();
  // An empty piece with at_ at 0 makes the next peek() fetch from the rewound source. Line and
  // column restart too, or later errors would name wrong places. bracket_ needs no reset, as
  // bracketed() clears it.
  piece_ = {};
  at_ = 0;
  line_ = 1;
  column_ = 1;
}

ScriptToken KeyScript::startToken() const {
  ScriptToken token;
  token.line = line_;
  token.column = column_;
  return token;
}

void failAtToken(const ScriptToken& at, std::string_view message) {
  throw ProgramExit(RunEnd::BadScript, "key script: " + std::string(message) + " at line " +
                                           std::to_string(at.line) + ", column " +
                                           std::to_string(at.column));
}

void failAtToken(const ScriptToken& at, std::string_view what, std::string_view text) {
  failAtToken(at, std::string(what) + " \"" + std::string(text) + "\"");
}

// A token runs from "<" to the first ">", line ends included.
ScriptToken KeyScript::bracketed() {
  // Marks the opening "<", which is where errors point even if the token spans several lines.
  ScriptToken token = startToken();
  bracket_.clear();
  for (;;) {
    if (!peek())
      failAtToken(token, "unclosed <", std::string_view(bracket_).substr(0, kShownOfUnclosed));
    // Taken only after peek(), which guarantees at least one unread character here.
    const std::string_view rest = piece_.substr(at_);
    const std::size_t close = rest.find('>');
    // Includes the ">" when there is one: from "f1>x" the run is "f1>". Otherwise it is the whole
    // rest of the piece, and the loop goes on with the next.
    const std::string_view run =
        rest.substr(0, close == std::string_view::npos ? close : close + 1);
    // Tested before appending, so bracket_ never grows past the limit, however large a piece is.
    if (bracket_.size() + run.size() > kLongestToken) {
      failAtToken(
          token, "token longer than " + std::to_string(kLongestToken) + " characters",
          (bracket_ + std::string(run.substr(0, kShownOfUnclosed))).substr(0, kShownOfUnclosed));
    }
    bracket_ += run;
    // Steps one character at a time so that line ends inside the token are counted.
    for (std::size_t i = 0; i < run.size(); ++i) advance();
    if (close != std::string_view::npos) break;
  }
  interpret(token);
  return token;
}

void KeyScript::interpret(ScriptToken& token) const {
  const std::string_view text = bracket_;
  // bracketed() leaves at least "<>" in bracket_, so the subtraction can't wrap. "<>" itself gives
  // an empty name, which ends as an unknown key.
  const std::string_view inside = text.substr(1, text.size() - 2);
  const std::string lower = lowerCasedAscii(inside);
  if (lower.starts_with("shot:") || lower.starts_with("state:")) {
    token.kind = lower.starts_with("shot:") ? ScriptToken::Kind::Shot : ScriptToken::Kind::State;
    // Cut from the text as written, not the lowered copy, to keep the case of the path. Only the
    // first colon separates, so "<Shot:A:b>" names "A:b".
    token.file = std::string(inside.substr(inside.find(':') + 1));
    if (token.file.empty()) failAtToken(token, "missing file name in", text);
    return;
  }
  if (lower == "idle" || lower.starts_with("idle:")) {
    token.kind = ScriptToken::Kind::Idle;
    // A bare "idle" counts as 1, but "idle:" without digits is refused.
    const auto count = lower == "idle"
                           ? std::optional<int>(1)
                           : numberIn(std::string_view(lower).substr(5), 1, kMaxIdleCount);
    if (!count) failAtToken(token, "idle count not in 1..1000000 in", text);
    token.idleCount = *count;
    return;
  }
  if (interpretPointer(token, lower)) return;
  if (lower.starts_with("chr:") || lower.starts_with("ext:")) {
    // Both prefixes are four characters long. Zero is allowed, which makes <chr:0> the way to
    // script a NUL key.
    const auto code = numberIn(std::string_view(lower).substr(4), 0, 255);
    if (!code) failAtToken(token, "character number not in 0..255 in", text);
    token.key = lower.starts_with("chr:") ? pc::plainKey(*code) : pc::extendedKey(*code);
    return;
  }
  // The first lookup that knows the name wins; each returns nothing for a name it doesn't know.
  for (const auto lookup : {namedSimpleKey, namedFunctionKey, namedLetterChord}) {
    if (auto key = lookup(lower)) {
      token.key = std::move(*key);
      return;
    }
  }
  failAtToken(token, "unknown key name", text);
}

// Returns false with the token untouched, so interpret() can go on to the key names. A known
// command with bad values throws instead.
bool KeyScript::interpretPointer(ScriptToken& token, std::string_view lower) const {
  std::optional<std::vector<PointerEvent>> events;
  // Serves both click commands; the other branches replace it with their own wording.
  std::string_view problem = "position not in 0..319 x 0..199 in";
  if (lower.starts_with("click:")) {
    events = clickAt(lower.substr(6), PointerButton::Left);
  } else if (lower.starts_with("rclick:")) {
    events = clickAt(lower.substr(7), PointerButton::Right);
  } else if (lower.starts_with("drag:")) {
    problem = "drag needs two or more positions in 0..319 x 0..199 in";
    events = dragThrough(lower.substr(5));
  } else if (lower.starts_with("wheel:")) {
    problem = "wheel steps not +1..+255 or -1..-255 in";
    events = wheelTurn(lower.substr(6));
  } else {
    return false;
  }
  // Quotes bracket_, so the user sees the token as typed: "<Click:320,0>" fails because x ends at
  // 319.
  if (!events) failAtToken(token, problem, bracket_);
  token.kind = ScriptToken::Kind::Pointer;
  token.pointerEvents = std::move(*events);
  return true;
}

}  // namespace qw
