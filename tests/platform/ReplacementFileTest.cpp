#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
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

// Four files, the last of which cannot land (a folder now stands there): the three put in place
// before it go back to their old bytes, or away when there were none, and the failure names it.
TEST(ReplacementFileSet, WhenOneCannotLandEveryOtherIsPutBack) {
  const std::vector<std::string> names = {"q.tmx", "q-tiles.tsx", "q-tiles.png", "q.png"};
  TempFolder folder;
  folder.write("q.tmx", "old map");
  folder.write("q-tiles.png", "old sheet");
  std::vector<std::unique_ptr<ReplacementFile>> files;
  std::vector<ReplacementFile*> all;
  for (const std::string& name : names) {
    files.push_back(std::make_unique<ReplacementFile>(folder / name));
    files.back()->write("new " + name);
    all.push_back(files.back().get());
  }
  std::filesystem::create_directories(folder / "q.png" / "inside");
  try {
    ReplacementFile::commitAll(all, names);
    ADD_FAILURE() << "q.png landed on a folder";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.fileName(), "q.png");
  }
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"q-tiles.png", "q.png", "q.tmx"}));
  EXPECT_EQ(folder.read("q.tmx"), "old map");
  EXPECT_EQ(folder.read("q-tiles.png"), "old sheet");
}

TEST(ReplacementFileSet, AllTakeTheirPlacesAndNoOldFileIsLeftBehind) {
  TempFolder folder;
  folder.write("b.txt", "old b");
  ReplacementFile a(folder / "a.txt");
  ReplacementFile b(folder / "b.txt");
  ReplacementFile c(folder / "c.txt");
  a.write("new a");
  b.write("new b");
  c.write("new c");
  ReplacementFile* const all[] = {&a, &b, &c};
  ReplacementFile::commitAll(all);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(folder.read("b.txt"), "new b");
}

}  // namespace
}  // namespace qw
