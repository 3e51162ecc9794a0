#include "script/KeyScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <optional>
#include <utility>

#include "platform/AsciiCase.h"
#include "platform/PcKeys.h"

namespace qw {
namespace {

constexpr int kMaxIdleCount = 1'000'000;

std::optional<int> numberIn(std::string_view digits, int low, int high) {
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

std::optional<std::string> namedLetterChord(std::string_view name) {
  const bool ctrl = name.starts_with("ctrl-");
  const bool alt = name.starts_with("alt-");
  if (!ctrl && !alt) return std::nullopt;
  name.remove_prefix(ctrl ? 5 : 4);
  if (name.size() != 1 || name[0] < 'a' || name[0] > 'z') return std::nullopt;
  return ctrl ? pc::ctrlLetter(name[0]) : pc::altLetter(name[0]);
}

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
// The longest token is a <state:FILE> naming the longest path a system call takes; reading stops
// there, so a "<" with no ">" in an endless stream costs no more memory than this.
constexpr std::size_t kLongestToken = std::string_view("<state:>").size() + PATH_MAX - 1;

}  // namespace

KeyScript::KeyScript(std::unique_ptr<ScriptSource> source) : source_(std::move(source)) {}

std::optional<char> KeyScript::peek() {
  while (at_ == piece_.size()) {
    piece_ = source_->nextPiece();
    at_ = 0;
    if (piece_.empty()) return std::nullopt;
  }
  return piece_[at_];
}

void KeyScript::advance() {
  if (piece_[at_++] == '\n') {
    ++line_;
    column_ = 1;
  } else {
    ++column_;
  }
}

std::optional<ScriptToken> KeyScript::next() {
  while (const std::optional<char> c = peek()) {
    if (*c == '\r' || *c == '\n') {
      advance();
    } else if (*c == '\0') {
      // Taken as a key, an endless run of them (a device such as /dev/zero) would never end.
      failAtToken(startToken(), "a NUL byte is no key (<chr:0> is one)");
    } else if (*c == '<') {
      return bracketed();
    } else {
      ScriptToken token = startToken();
      token.key = std::string(1, *c);
      advance();
      return token;
    }
  }
  return std::nullopt;
}

void KeyScript::check(const std::function<void(const ScriptToken&)>& inspect) {
  if (!source_->canRewind()) return;
  while (const std::optional<ScriptToken> token = next()) {
    if (inspect) inspect(*token);
  }
  source_->rewind();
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
  throw KeyScriptError("key script: " + std::string(message) + " at line " +
                       std::to_string(at.line) + ", column " + std::to_string(at.column));
}

void failAtToken(const ScriptToken& at, std::string_view what, std::string_view text) {
  failAtToken(at, std::string(what) + " \"" + std::string(text) + "\"");
}

// A token runs from "<" to the first ">", line ends included.
ScriptToken KeyScript::bracketed() {
  ScriptToken token = startToken();
  bracket_.clear();
  for (;;) {
    if (!peek())
      failAtToken(token, "unclosed <", std::string_view(bracket_).substr(0, kShownOfUnclosed));
    const std::string_view rest = piece_.substr(at_);
    const std::size_t close = rest.find('>');
    const std::string_view run =
        rest.substr(0, close == std::string_view::npos ? close : close + 1);
    if (bracket_.size() + run.size() > kLongestToken) {
      failAtToken(
          token, "token longer than " + std::to_string(kLongestToken) + " characters",
          (bracket_ + std::string(run.substr(0, kShownOfUnclosed))).substr(0, kShownOfUnclosed));
    }
    bracket_ += run;
    for (std::size_t i = 0; i < run.size(); ++i) advance();
    if (close != std::string_view::npos) break;
  }
  interpret(token);
  return token;
}

void KeyScript::interpret(ScriptToken& token) const {
  const std::string_view text = bracket_;
  const std::string_view inside = text.substr(1, text.size() - 2);
  const std::string lower = lowerCasedAscii(inside);
  if (lower.starts_with("shot:") || lower.starts_with("state:")) {
    token.kind = lower.starts_with("shot:") ? ScriptToken::Kind::Shot : ScriptToken::Kind::State;
    token.file = std::string(inside.substr(inside.find(':') + 1));
    if (token.file.empty()) failAtToken(token, "missing file name in", text);
    return;
  }
  if (lower == "idle" || lower.starts_with("idle:")) {
    token.kind = ScriptToken::Kind::Idle;
    const auto count = lower == "idle"
                           ? std::optional<int>(1)
                           : numberIn(std::string_view(lower).substr(5), 1, kMaxIdleCount);
    if (!count) failAtToken(token, "idle count not in 1..1000000 in", text);
    token.idleCount = *count;
    return;
  }
  if (lower.starts_with("chr:") || lower.starts_with("ext:")) {
    const auto code = numberIn(std::string_view(lower).substr(4), 0, 255);
    if (!code) failAtToken(token, "character number not in 0..255 in", text);
    token.key = lower.starts_with("chr:") ? pc::plainKey(*code) : pc::extendedKey(*code);
    return;
  }
  for (const auto lookup : {namedSimpleKey, namedFunctionKey, namedLetterChord}) {
    if (auto key = lookup(lower)) {
      token.key = std::move(*key);
      return;
    }
  }
  failAtToken(token, "unknown key name", text);
}

}  // namespace qw
