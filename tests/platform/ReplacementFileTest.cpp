#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/ReplacementFile.h"
#include "support/FolderNames.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::namesIn;
using testing::TempFolder;

TEST(ReplacementFilePair, BothFilesTakeTheirPlacesTogether) {
  TempFolder folder;
  folder.write("a.png", "old picture");
  ReplacementFile picture(folder / "a.png");
  ReplacementFile tileset(folder / "a.tsx");
  picture.write("new picture");
  tileset.write("new tileset");
  ReplacementFile::commitBoth(picture, tileset);
  EXPECT_EQ(folder.read("a.png"), "new picture");
  EXPECT_EQ(folder.read("a.tsx"), "new tileset");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.png", "a.tsx"}));
}

// The second file cannot take its place (a folder now stands there): the first goes back to what
// it was, or away when there was none, and nothing else is left.
TEST(ReplacementFilePair, WhenTheSecondCannotLandTheFirstIsPutBack) {
  for (const bool firstExisted : {true, false}) {
    TempFolder folder;
    if (firstExisted) folder.write("a.png", "old picture");
    folder.write("a.tsx", "old tileset");
    ReplacementFile picture(folder / "a.png", ReplacementFile::Temporary::kNamed);
    ReplacementFile tileset(folder / "a.tsx");
    picture.write("new picture");
    tileset.write("new tileset");
    std::filesystem::remove(folder / "a.tsx");
    std::filesystem::create_directories(folder / "a.tsx" / "inside");
    EXPECT_THROW(ReplacementFile::commitBoth(picture, tileset), Failure);
    if (firstExisted) {
      EXPECT_EQ(folder.read("a.png"), "old picture");
      EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.png", "a.tsx"}));
    } else {
      EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.tsx"}));
    }
  }
}

}  // namespace
}  // namespace qw
