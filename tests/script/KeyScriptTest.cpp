/*
 * Feeds key script text to a KeyScript and checks what comes out: the tokens, where they stand,
 * and the ProgramExit raised for malformed ones. Two helpers drain a reader, parseKeyScript
 * letting the error escape to the test and readAll turning it into a value that can be compared.
 * The later tests change the source behind the reader, from whole text to small pieces to a stream
 * without end, and count the pieces taken to show how far it was read. The last ones cover
 * check(), which goes over a script before it is played.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "script/KeyScript.h"
#include "support/KeyNames.h"
#include "support/RunEnding.h"
#include "support/ScriptPieces.h"

namespace qw {
namespace {

using testing::chr;
using testing::ext;

// Calls next() until it gives an empty optional, which marks the end of the script. A malformed
// token leaves here as a ProgramExit, and the tokens gathered before it are lost; readAll keeps
// them.
std::vector<ScriptToken> parseKeyScript(std::string_view script) {
  KeyScript reader(scriptText(std::string(script)));
  std::vector<ScriptToken> tokens;
  while (std::optional<ScriptToken> token = reader.next()) tokens.push_back(std::move(*token));
  return tokens;
}

// A token of another kind records a failure but does not stop the loop, so its key is still added
// and the caller's comparison runs as well.
std::vector<std::string> keysOf(std::string_view script) {
  std::vector<std::string> keys;
  for (const ScriptToken& token : parseKeyScript(script)) {
    EXPECT_EQ(token.kind, ScriptToken::Kind::Key) << script;
    keys.push_back(token.key);
  }
  return keys;
}

struct NamedKey {
  const char* script;
  // A std::string rather than a C string, so that an expected key can hold a zero byte.
  std::string key;
};

TEST(KeyScript, EveryNamedKeyGivesItsBytes) {
  // The rows sit mostly at the ends of runs of codes, where a wrong offset shows. F1 to F10 run
  // from 59, so F9 is 59 + 8 = 67, but F11 jumps to 133. The Alt letters follow the keyboard's
  // rows, not the alphabet: Q to P is 16 to 25, A to L is 30 to 38, Z to M is 44 to 50. The last
  // rows show that case does not matter and that leading zeros leave a number decimal.
  const std::vector<NamedKey> table = {
      {"<enter>", chr(13)},    {"<esc>", chr(27)},        {"<tab>", chr(9)},
      {"<bs>", chr(8)},        {"<space>", chr(32)},      {"<lt>", "<"},
      {"<gt>", ">"},           {"<ctrl-a>", chr(1)},      {"<ctrl-m>", chr(13)},
      {"<ctrl-z>", chr(26)},   {"<up>", ext(72)},         {"<down>", ext(80)},
      {"<left>", ext(75)},     {"<right>", ext(77)},      {"<home>", ext(71)},
      {"<end>", ext(79)},      {"<pgup>", ext(73)},       {"<pgdn>", ext(81)},
      {"<ins>", ext(82)},      {"<del>", ext(83)},        {"<f1>", ext(59)},
      {"<f9>", ext(67)},       {"<f10>", ext(68)},        {"<f11>", ext(133)},
      {"<f12>", ext(134)},     {"<shift-f1>", ext(84)},   {"<shift-f10>", ext(93)},
      {"<ctrl-f1>", ext(94)},  {"<ctrl-f10>", ext(103)},  {"<alt-f1>", ext(104)},
      {"<alt-f10>", ext(113)}, {"<shift-f11>", ext(135)}, {"<ctrl-f12>", ext(138)},
      {"<alt-f12>", ext(140)}, {"<alt-q>", ext(16)},      {"<alt-p>", ext(25)},
      {"<alt-a>", ext(30)},    {"<alt-l>", ext(38)},      {"<alt-z>", ext(44)},
      {"<alt-m>", ext(50)},    {"<alt-b>", ext(48)},      {"<chr:0>", chr(0)},
      {"<chr:255>", chr(255)}, {"<ext:0>", ext(0)},       {"<ext:255>", ext(255)},
      {"<ENTER>", chr(13)},    {"<Shift-F2>", ext(85)},   {"<ALT-X>", ext(45)},
      {"<chr:007>", chr(7)},
  };
  for (const NamedKey& entry : table) {
    // ElementsAre with one element also demands that the name gives exactly one token, not a run
    // of plain characters.
    EXPECT_THAT(keysOf(entry.script), ::testing::ElementsAre(entry.key)) << entry.script;
  }
}

TEST(KeyScript, AltArrowsGiveThePcCodes) {
  // Each code is the plain arrow's plus 80: up 72 gives 152, left 75 gives 155, right 77 gives
  // 157, down 80 gives 160.
  const std::vector<NamedKey> table = {{"<alt-up>", ext(152)},
                                       {"<alt-left>", ext(155)},
                                       {"<ALT-RIGHT>", ext(157)},
                                       {"<Alt-Down>", ext(160)}};
  for (const NamedKey& entry : table) {
    EXPECT_THAT(keysOf(entry.script), ::testing::ElementsAre(entry.key)) << entry.script;
  }
}

TEST(KeyScript, PlainCharactersAreKeysAndLineEndsAreSkipped) {
  // A space is a key while CR and LF are not, a ">" that closes nothing stands for itself, and a
  // byte above 127 passes through unchanged as one key.
  EXPECT_THAT(keysOf("a \r\nZ\n>\xE9"),
              ::testing::ElementsAre("a", " ", "Z", ">", std::string("\xE9")));
  EXPECT_TRUE(parseKeyScript("").empty());
  EXPECT_TRUE(parseKeyScript("\r\n\n").empty());
}

TEST(KeyScript, IdleCountsAndFileCommands) {
  const auto tokens = parseKeyScript("<idle><IDLE:7><idle:1000000><shot:Out/A.png><STATE:s.json>");
  // Fatal, unlike the checks below, because they index into the tokens.
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0].kind, ScriptToken::Kind::Idle);
  // An idle without a number counts as one; 1000000 below is the largest count accepted, as the
  // table of malformed tokens refuses 1000001.
  EXPECT_EQ(tokens[0].idleCount, 1);
  EXPECT_EQ(tokens[1].idleCount, 7);
  EXPECT_EQ(tokens[2].idleCount, 1000000);
  EXPECT_EQ(tokens[3].kind, ScriptToken::Kind::Shot);
  EXPECT_EQ(tokens[3].file, "Out/A.png");  // the name keeps its case
  EXPECT_EQ(tokens[4].kind, ScriptToken::Kind::State);
  EXPECT_EQ(tokens[4].file, "s.json");
}

TEST(KeyScript, PointerTokensGiveTheirEventsInOrder) {
  using Kind = PointerEvent::Kind;
  // The last field is the wheel's movement, zero for button and move events.
  const auto event = [](Kind kind, PointerButton button, int x, int y) {
    return PointerEvent{kind, button, x, y, 0};
  };
  constexpr auto kLeft = PointerButton::Left;
  struct Case {
    const char* script;
    std::vector<PointerEvent> events;
  };
  // A click is a press and a release on one spot. A drag presses at its first point, moves to each
  // later one and releases at the last, so 5,6 appears both in a move and in the release. The
  // wheel keeps its sign and carries position 0,0. The point 319,199 is the last one inside the
  // screen.
  const std::vector<Case> table = {
      {"<click:0,0>", {event(Kind::Press, kLeft, 0, 0), event(Kind::Release, kLeft, 0, 0)}},
      {"<RClick:319,199>",
       {event(Kind::Press, PointerButton::Right, 319, 199),
        event(Kind::Release, PointerButton::Right, 319, 199)}},
      {"<drag:1,2;30,40;5,6>",
       {event(Kind::Press, kLeft, 1, 2), event(Kind::Move, kLeft, 30, 40),
        event(Kind::Move, kLeft, 5, 6), event(Kind::Release, kLeft, 5, 6)}},
      {"<wheel:+3>", {PointerEvent{Kind::Wheel, kLeft, 0, 0, 3}}},
      {"<wheel:-255>", {PointerEvent{Kind::Wheel, kLeft, 0, 0, -255}}},
  };
  for (const Case& entry : table) {
    const std::vector<ScriptToken> tokens = parseKeyScript(entry.script);
    ASSERT_EQ(tokens.size(), 1u) << entry.script;
    EXPECT_EQ(tokens[0].kind, ScriptToken::Kind::Pointer) << entry.script;
    EXPECT_EQ(tokens[0].pointerEvents, entry.events) << entry.script;
  }
}

TEST(KeyScript, TokensKnowWhereTheyStand) {
  const auto tokens = parseKeyScript("ab\r\n<up>\nc");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(std::pair(tokens[1].line, tokens[1].column), std::pair(1, 2));
  EXPECT_EQ(std::pair(tokens[2].line, tokens[2].column), std::pair(2, 1));
  EXPECT_EQ(std::pair(tokens[3].line, tokens[3].column), std::pair(3, 1));
}

struct BadScript {
  // Holds its length, so the rows with a NUL byte reach the reader whole; they are built with an
  // explicit size because a plain literal would end at the NUL.
  std::string script;
  const char* mentions;  // the token and its position in the message
};

TEST(KeyScript, MalformedTokensAreErrorsNamingTokenAndPosition) {
  // Many rows lie just past a limit: 256 for a byte, 1000001 for an idle, 320 and 200 for a
  // position. The eleven-digit number does not fit 32 bits and has to fail rather than wrap into
  // range. The last row's number is worth 1 despite its zeros, so it is the token's length that
  // gets it refused.
  const std::vector<BadScript> table = {
      {"ab<foo>", "\"<foo>\" at line 1, column 3"},
      {"x\n <up", "\"<up\" at line 2, column 2"},
      {"<", "unclosed"},
      {"<>", "\"<>\""},
      {"<chr:256>", "\"<chr:256>\""},
      {"<chr:-1>", "\"<chr:-1>\""},
      {"<chr:>", "\"<chr:>\""},
      {"<ext:1x>", "\"<ext:1x>\""},
      {"<ext:99999999999>", "\"<ext:99999999999>\""},
      {"<idle:0>", "\"<idle:0>\""},
      {"<idle:1000001>", "\"<idle:1000001>\""},
      {"<idle:>", "\"<idle:>\""},
      {"<shot:>", "\"<shot:>\""},
      {"<state:>", "\"<state:>\""},
      {"<f13>", "\"<f13>\""},
      {"<f0>", "\"<f0>\""},
      {"<shift-a>", "\"<shift-a>\""},
      {"<ctrl-1>", "\"<ctrl-1>\""},
      {"<alt-ab>", "\"<alt-ab>\""},
      {"< up>", "\"< up>\""},
      {"<click:320,0>", "position not in 0..319 x 0..199 in \"<click:320,0>\""},
      {"<click:0,200>", "\"<click:0,200>\""},
      {"<click:1,2,3>", "\"<click:1,2,3>\""},
      {"<rclick:,5>", "\"<rclick:,5>\""},
      {"<drag:1,1;2,2;>", "\"<drag:1,1;2,2;>\""},
      {"<drag:1,1>", "\"<drag:1,1>\""},
      {"<wheel:+>", "\"<wheel:+>\""},
      {"<wheel:>", "\"<wheel:>\""},
      {std::string("ab\0c", 4), "a NUL byte is no key (<chr:0> is one) at line 1, column 3"},
      {std::string("\n\0", 2), "at line 2, column 1"},
      {"x<idle:" + std::string(5000, '0') + "1>",
       "token longer than 4103 characters \"<idle:00000000000000\" at line 1, column 2"},
  };
  for (const BadScript& entry : table) {
    try {
      parseKeyScript(entry.script);
      // Reached only when no exception came, which is the failure this test looks for.
      ADD_FAILURE() << "accepted " << entry.script;
    } catch (const ProgramExit& error) {
      EXPECT_EQ(error.reason, RunEnd::BadScript) << entry.script;
      const std::string message = error.what();
      EXPECT_THAT(message, ::testing::HasSubstr(entry.mentions)) << entry.script;
      EXPECT_EQ(message.find('\n'), std::string::npos) << entry.script;
      // Holds for the token of over 5000 characters too, since the message quotes just its
      // beginning.
      EXPECT_LT(message.size(), 200u) << entry.script;
    }
  }
}

// What reading a script gives: its tokens, or the message of its error.
struct Reading {
  std::vector<ScriptToken> tokens;
  std::string error;
  // Compares the tokens as well as the error, so two readings that fail alike still differ if they
  // gave different tokens first.
  bool operator==(const Reading&) const = default;
};

// Takes the reader by value, so a test hands over a temporary or moves its own in. Tokens read
// before an error are kept: "a<nope>" gives the key "a" and a message.
Reading readAll(KeyScript script) {
  Reading reading;
  try {
    while (std::optional<ScriptToken> token = script.next()) reading.tokens.push_back(*token);
  } catch (const ProgramExit& error) {
    EXPECT_EQ(error.reason, RunEnd::BadScript);
    reading.error = error.what();
  }
  return reading;
}

TEST(KeyScript, PiecesOfAnySizeReadAsTheWholeText) {
  const std::vector<std::string> scripts = {
      "ab\r\n<up>\nc<idle:12><shot:some/long name.png>x",
      "<state:a\nb.json><ENTER><chr:65>\n\n<f12>",
      "x\n <up",
      "a<nope>",
      "<>z",
  };
  for (const std::string& script : scripts) {
    // The source needs a counter to report to; its value is not looked at in this test.
    int given = 0;
    const Reading whole = readAll(KeyScript(scriptText(script)));
    // Size 1 cuts inside every token, size 3 parts the CR from the LF in the first script, and 64
    // holds each script in one piece.
    for (const std::size_t size : {1, 2, 3, 5, 64}) {
      EXPECT_EQ(readAll(KeyScript(std::make_unique<testing::PiecesSource>(script, size, given))),
                whole)
          << script << " in pieces of " << size;
    }
  }
}

TEST(KeyScript, IsReadOnlyAsFarAsItsTokensAreTaken) {
  int given = 0;
  KeyScript script(
      std::make_unique<testing::PiecesSource>("ab<up>" + std::string(1000, 'x'), 2, given));
  EXPECT_EQ(script.next()->key, "a");
  EXPECT_EQ(given, 1);
  EXPECT_EQ(script.next()->key, "b");
  EXPECT_EQ(script.next()->key, ext(72));
  EXPECT_EQ(given, 3);
}

TEST(KeyScript, CheckReadsEveryTokenAndStartsOver) {
  int given = 0;
  KeyScript script(std::make_unique<testing::PiecesSource>("a\n<up>b", 3, given));
  script.check();
  const Reading again = readAll(std::move(script));
  ASSERT_EQ(again.tokens.size(), 3u);
  EXPECT_EQ(again.tokens[0].key, "a");
  EXPECT_EQ(std::pair(again.tokens[1].line, again.tokens[1].column), std::pair(2, 1));

  // The check reports the same position as reading would: "d" and "e" take columns 1 and 2 of the
  // second line.
  KeyScript bad(scriptText("abc\nde<bad>"));
  try {
    bad.check();
    ADD_FAILURE() << "a bad token passed the check";
  } catch (const ProgramExit& error) {
    EXPECT_EQ(error.reason, RunEnd::BadScript);
    EXPECT_THAT(error.what(), ::testing::HasSubstr("\"<bad>\" at line 2, column 3"));
  }
}

// A file name may be as long as a path.
TEST(KeyScript, AShotMayNameTheLongestPath) {
  // With "<shot:" and ">" the token has 6 + 4095 + 1 = 4102 characters. The same name in a
  // <state:> token makes 4103, exactly the longest length allowed.
  const std::string name(4095, 'n');
  const std::vector<ScriptToken> tokens = parseKeyScript("<shot:" + name + ">");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].file, name);
}

// Endless streams of bytes that make no key end at the first error, after reading a bounded
// number of pieces, never at the end that does not come.
TEST(KeyScript, AnEndlessStreamEndsAtItsFirstMalformedToken) {
  // The last column is the number of pieces read by the time of the error. For "x<shot:" the start
  // is one piece, and the token then grows by 1000 a piece: four make 4006 characters, still
  // within 4103, and the fifth makes 5006, so six in all.
  const std::vector<std::tuple<std::string, std::string, const char*, int>> table = {
      {"", std::string(64 * 1024, '\0'), "NUL byte", 1},
      {"ab", std::string(1000, '\0'), "at line 1, column 3", 2},
      {"x<shot:", std::string(1000, 'a'), "token longer than", 6},
      {"<idle:", std::string(1000, '9'), "token longer than", 6},
  };
  for (const auto& [start, repeated, mentions, pieces] : table) {
    int given = 0;
    const Reading reading =
        readAll(KeyScript(std::make_unique<testing::EndlessSource>(start, repeated, given)));
    EXPECT_THAT(reading.error, ::testing::HasSubstr(mentions)) << start;
    EXPECT_EQ(given, pieces) << start;
  }
}

// A stream cannot be read twice, so the check leaves it to be read as it plays.
TEST(KeyScript, CheckLeavesAStreamUnread) {
  int given = 0;
  KeyScript script(std::make_unique<testing::EndlessSource>("a<bad>", "", given));
  // Returns without an error although <bad> is in the text; the error comes only when next()
  // reaches that token.
  script.check();
  EXPECT_EQ(given, 0);
  EXPECT_EQ(script.next()->key, "a");
  EXPECT_EQ(testing::endReasonOf([&] { script.next(); }), RunEnd::BadScript);
}

TEST(KeyScript, CheckShowsEveryTokenToAnInspectorThatMayRefuseOne) {
  std::vector<ScriptToken::Kind> seen;
  KeyScript script(scriptText("a<shot:A.PNG>\n <state:B.TSV>c"));
  try {
    // The inspector notes the kind before it refuses, so the refused token is in the list as well.
    script.check([&seen](const ScriptToken& token) {
      seen.push_back(token.kind);
      if (token.file == "B.TSV") failAtToken(token, "refused", token.file);
    });
    ADD_FAILURE() << "the inspector's refusal did not stop the check";
  } catch (const ProgramExit& error) {
    EXPECT_EQ(error.reason, RunEnd::BadScript);
    // failAtToken puts the token's own position after the quoted text; the space before <state:>
    // is column 1.
    EXPECT_STREQ(error.what(), "key script: refused \"B.TSV\" at line 2, column 2");
  }
  using Kind = ScriptToken::Kind;
  // The space counts as the third token, and the final "c" is missing because the refusal ended
  // the check before it.
  EXPECT_EQ(seen, (std::vector<Kind>{Kind::Key, Kind::Shot, Kind::Key, Kind::State}));
}

}  // namespace
}  // namespace qw
