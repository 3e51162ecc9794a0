// What standard error says when the unsaved quilt's record cannot be kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "editor/Keys.h"
#include "editor/RecoveryStore.h"
#include "files/TileFile.h"
#include "platform/RecoveryHost.h"
#include "support/CapturedErrors.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

// The failure's own text names the folder: its control characters reach no terminal.
TEST(QuiltRecord, AFailureToKeepItIsSaidWithTheFoldersControlCharactersEscaped) {
  testing::EditorHarness harness("A");
  harness.folder.write("A.tsv", tileFileText(TileGrid()));
  const std::string blocked = "records\x1B[2J";
  harness.folder.write(blocked, "");  // a file where the records' folder would be
  harness.start();
  harness.editor.recovery.emplace(
      RecoveryStore(harness.folder / blocked, standardError(),
                    RecordOwnership{thisRunsOwner(), [](const RecordOwner&) { return false; }}));
  testing::CapturedErrors errors;
  harness.queue({" ", std::string(1, keys::kEscape)});
  harness.press(keys::kQuilt);
  const std::string said = errors.take();
  EXPECT_NE(said.find("quiltworks: cannot keep the unsaved quilt in "), std::string::npos) << said;
  EXPECT_EQ(said.find('\x1B'), std::string::npos) << said;
  EXPECT_NE(said.find("records\\x1B[2J"), std::string::npos) << said;
}

}  // namespace
}  // namespace qw
