/*
 * Drives the file picker with queued keys in a temporary folder and checks the name it returns,
 * the files left behind and the screen it leaves. Keys have to be queued before the picker is
 * called, because the call returns only when one of them chooses or cancels, or when there is
 * nothing to list. The shortening of long names is tested apart from the window, as a function
 * from a list of names to a list of the same length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/FilePicker.h"
#include "support/EditorHarness.h"
#include "support/FolderNames.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::EditorHarness;
using testing::namesIn;
using testing::textShows;

const std::string kEnter = "\r";
const std::string kEscape = "\x1B";

void writeTiles(EditorHarness& harness, const std::vector<std::string>& names) {
  for (const auto& name : names) harness.folder.write(name, "0");
}

// The listing is kept in memory: a user's own FILES.TMP, whatever its case, is neither
// overwritten nor deleted.
TEST(Picker, ListsInMemoryAndLeavesAUsersListingFileAlone) {
  EditorHarness harness;
  writeTiles(harness, {"A.tsv", "B.TSV", "C.gif"});
  harness.folder.write("FILES.TMP", "mine\r\n");
  // Only A.tsv and B.TSV match the pattern, so one Down reaches the second. The name comes back
  // spelled as on disk.
  harness.queue({keys::kDown, kEnter});
  EXPECT_EQ(pickFile(harness.platform, "*.tsv", "LOAD FILE:?", 13).name, "B.TSV");
  EXPECT_EQ(namesIn(harness.folder.path()),
            (std::vector<std::string>{"A.tsv", "B.TSV", "C.gif", "FILES.TMP"}));
  EXPECT_EQ(harness.folder.read("FILES.TMP"), "mine\r\n");
}

// One case for the shortening: entry i of shown is the form expected for entry i of listed, so the
// order of both matters.
struct ShortNames {
  const char* name;
  std::vector<std::string> listed;
  std::vector<std::string> shown;
};
// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const ShortNames& param, std::ostream* out) {
  *out << param.name;
}

class PickerNames : public ::testing::TestWithParam<ShortNames> {};

TEST_P(PickerNames, LongNamesTakeTheOldShortFormAndNeverLookTheSame) {
  EXPECT_EQ(shownNames(GetParam().listed), GetParam().shown);
}

std::vector<std::string> tenSharingAPrefix() {
  std::vector<std::string> names;
  // Ten names is the least that forces a two-digit number after the tilde.
  for (int i = 0; i < 10; ++i) names.push_back("longname_" + std::to_string(i) + ".tsv");
  return names;
}

// Up to 12 characters a name stays as it is, case included. A longer one becomes six capitals, a
// tilde, a number and the extension, and the number counts separately for each prefix. From 10 on
// the prefix loses a letter, so LONGN~10.TSV still fills exactly 12 columns. A form already on the
// list is skipped whatever its case: longna~1.tsv pushes the two long names to 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Forms, PickerNames,
    ::testing::Values(ShortNames{"TwelveCharactersShownAsTheyAre",
                                 {"abcdefgh.tsv", "B.TSV"},
                                 {"abcdefgh.tsv", "B.TSV"}},
                      ShortNames{"ThirteenShortened", {"abcdefghi.tsv"}, {"ABCDEF~1.TSV"}},
                      ShortNames{"SharedPrefixNumberedInListOrder",
                                 {"longname_one.tsv", "Longname_two.TSV"},
                                 {"LONGNA~1.TSV", "LONGNA~2.TSV"}},
                      ShortNames{"EachPrefixCountsOnItsOwn",
                                 {"longname_one.tsv", "otherlongname.tsv", "longname_two.tsv"},
                                 {"LONGNA~1.TSV", "OTHERL~1.TSV", "LONGNA~2.TSV"}},
                      ShortNames{"AFormAListedNameHasIsPassedOver",
                                 {"longname_one.tsv", "longname_two.tsv", "longna~1.tsv"},
                                 {"LONGNA~2.TSV", "LONGNA~3.TSV", "longna~1.tsv"}},
                      ShortNames{"FromTenThePrefixGivesWay",
                                 tenSharingAPrefix(),
                                 {"LONGNA~1.TSV", "LONGNA~2.TSV", "LONGNA~3.TSV", "LONGNA~4.TSV",
                                  "LONGNA~5.TSV", "LONGNA~6.TSV", "LONGNA~7.TSV", "LONGNA~8.TSV",
                                  "LONGNA~9.TSV", "LONGN~10.TSV"}}),
    [](const auto& test) { return std::string(test.param.name); });

struct Movement {
  const char* name;
  // Keep this below 10: with two digits, NAME10 would sort ahead of NAME2 in a plain listing by
  // character.
  int count;  // files NAME1.TSV, NAME2.TSV, ... in the folder
  std::vector<std::string> keys;
  std::string chosen;
};
void PrintTo(const Movement& param, std::ostream* out) {
  *out << param.name;
}

class PickerMovement : public ::testing::TestWithParam<Movement> {};

TEST_P(PickerMovement, OneKeyMovesTheSelectionOneEntryWithinTheList) {
  const Movement& movement = GetParam();
  EditorHarness harness;
  std::vector<std::string> names;
  for (int i = 1; i <= movement.count; ++i) names.push_back("NAME" + std::to_string(i) + ".TSV");
  writeTiles(harness, names);
  for (const auto& key : movement.keys) harness.queue({key});
  // Enter goes in last, so the returned name tells where the moves ended.
  harness.queue({kEnter});
  const PickedFile picked = pickFile(harness.platform, "*.tsv", "LOAD FILE:?", 13);
  EXPECT_EQ(picked.outcome, PickedFile::Outcome::Chosen);
  EXPECT_EQ(picked.name, movement.chosen);
  // An empty queue shows that the picker read every key up to Enter, including those that move
  // nothing.
  EXPECT_TRUE(harness.frontend->keys.empty());
}

// Five presses in a list of three would run past its end by three if the selection were not held
// at the last name.
const std::vector<std::string> kDownFiveTimes(5, keys::kDown);

INSTANTIATE_TEST_SUITE_P(
    Keys, PickerMovement,
    ::testing::Values(
        Movement{"FirstNameSelectedAtTheStart", 3, {}, "NAME1.TSV"},
        Movement{"OneNameStaysSelected", 1, {keys::kUp, keys::kDown}, "NAME1.TSV"},
        Movement{"DownStopsAtTheLastName", 3, kDownFiveTimes, "NAME3.TSV"},
        Movement{"UpStopsAtTheFirstName", 3, {keys::kDown, keys::kUp, keys::kUp}, "NAME1.TSV"},
        Movement{"OtherKeysOnlyRedraw",
                 3,
                 {"a", keys::kLeft, keys::kRight, keys::kDown, "z"},
                 "NAME2.TSV"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Picker, EscapeCancelsAndAnEmptyListingDrawsNothing) {
  EditorHarness harness;
  EXPECT_EQ(pickFile(harness.platform, "*.tsv", "LOAD FILE:?", 13).outcome,
            PickedFile::Outcome::NoNames);
  // All 64000 pixels are still colour 0, so no window was drawn before the empty listing was
  // noticed. No key is queued for this call either.
  EXPECT_EQ(testing::countPixels(harness.screen(), 0, 0, 319, 199, 0), 320 * 200);

  writeTiles(harness, {"ONLY.TSV"});
  harness.queue({keys::kDown, kEscape});
  EXPECT_EQ(pickFile(harness.platform, "*.tsv", "LOAD FILE:?", 13).outcome,
            PickedFile::Outcome::Cancelled);
  EXPECT_FALSE(std::filesystem::exists(harness.folder / "files.tmp"));
}

// The window as it stands when Enter is pressed: title, markers, five rows fading from the
// white selection in row 13, every name padded to 12 columns, a longer one in its short form.
TEST(Picker, WindowShowsTheSelectionBetweenMarkersWithFadingNeighbours) {
  EditorHarness harness;
  writeTiles(harness, {"A.TSV", "B.TSV", "averyveryverylongname.tsv"});
  harness.queue({keys::kDown, kEnter});
  // The views passed to the picker point into these strings, which therefore have to live until
  // the call is over.
  const std::string extra[] = {"first extra line", "second"};
  const std::string_view extraLines[] = {extra[0], extra[1]};
  const PickedFile picked = pickFile(harness.platform, "*.tsv", "TITLE", 12, extraLines);

  EXPECT_EQ(picked.name, "averyveryverylongname.tsv");
  const Screen& screen = harness.screen();
  EXPECT_TRUE(textShows(screen, 4, 12, "TITLE", 15));
  EXPECT_TRUE(textShows(screen, 20, 1, "first extra line", 15));
  EXPECT_TRUE(textShows(screen, 21, 1, "second", 15));
  EXPECT_TRUE(textShows(screen, 13, 10, ">", 15));
  EXPECT_TRUE(textShows(screen, 13, 25, "<", 15));
  // Window top 0 after one Down: rows 11..15 show entries -1 (blank), 1, 2, 3 and 4 (blank).
  EXPECT_TRUE(textShows(screen, 11, 12, std::string(12, ' '), 21));
  // The long name sorts between A.TSV and B.TSV without regard to case, so one Down selects it and
  // puts one neighbour above and one below.
  EXPECT_TRUE(textShows(screen, 12, 12, "A.TSV       ", 25));
  EXPECT_TRUE(textShows(screen, 13, 12, "AVERYV~1.TSV", 15));
  EXPECT_TRUE(textShows(screen, 14, 12, "B.TSV       ", 25));
  EXPECT_TRUE(textShows(screen, 15, 12, std::string(12, ' '), 21));
  // Nothing of a name spills past its field, however long it is.
  EXPECT_EQ(testing::countPixels(screen, 24 * 8, 10 * 8, 319, 12 * 8 - 1, 0), (320 - 24 * 8) * 16);
}

// Row 13 shows the first name, then the second, then the first again: whichever of the two is
// the longer, a shorter name is printed over it once, and row 12 turns from a name to blanks.
TEST(Picker, AShorterNameLeavesNothingOfALongerOneInItsRow) {
  EditorHarness harness;
  writeTiles(harness, {"ABCDEFGH.TSV", "B.TSV"});
  // The order is asked of the listing rather than assumed, so the test holds whichever name comes
  // first. The size check protects the two lookups that follow.
  const std::vector<std::string> listed = harness.platform.files.listFiles("*.tsv");
  ASSERT_EQ(listed.size(), 2u);
  // Pads with blanks and cuts at 12, so "B.TSV" is compared with seven blanks behind it, where
  // letters of ABCDEFGH.TSV would otherwise go unnoticed.
  auto field = [](const std::string& name) { return (name + std::string(12, ' ')).substr(0, 12); };

  harness.queue({keys::kDown, kEnter});
  pickFile(harness.platform, "*.tsv", "LOAD FILE:?", 13);
  EXPECT_TRUE(textShows(harness.screen(), 13, 12, field(listed[1]), 15));

  // With two entries, Up ends on the first from either of them, so the expected name does not
  // depend on where this second call starts.
  harness.queue({keys::kUp, kEnter});
  pickFile(harness.platform, "*.tsv", "LOAD FILE:?", 13);
  EXPECT_TRUE(textShows(harness.screen(), 13, 12, field(listed[0]), 15));
  EXPECT_TRUE(textShows(harness.screen(), 12, 12, std::string(12, ' '), 25));
}

}  // namespace
}  // namespace qw
