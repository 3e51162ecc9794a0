#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/Files.h"
#include "support/FailureCodes.h"
#include "support/FolderNames.h"
#include "support/ScratchMount.h"
#include "support/TempFolder.h"
#include "support/WholeFiles.h"

namespace qw {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::namesIn;
using testing::readWholeFile;
using testing::ScratchMount;
using testing::TempFolder;
using testing::writeWholeFile;

constexpr uid_t kSomeUser = 4101;
constexpr uid_t kOtherUser = 4102;
constexpr gid_t kSomeGroup = 4201;

struct stat statusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// The folder is held, not its path: saves, loads and listings follow it when it is renamed,
// also halfway through a save.
TEST(HeldFolder, ARenamedFolderIsStillTheOneWorkedIn) {
  TempFolder parent;
  fs::create_directory(parent / "work");
  Files files(parent / "work");
  writeWholeFile(files, "CAVE.TSV", "first");
  fs::rename(parent / "work", parent / "renamed");
  writeWholeFile(files, "cave.tsv", "second");
  EXPECT_EQ(parent.read("renamed/CAVE.TSV"), "second");
  EXPECT_EQ(readWholeFile(files, "CAVE.TSV"), "second");
  EXPECT_EQ(files.listFiles("*.tsv"), (std::vector<std::string>{"CAVE.TSV"}));
  files.openForWriting("CAVE.TSV");
  files.writeText("third");
  fs::rename(parent / "renamed", parent / "again");
  files.closeAllFiles();
  EXPECT_EQ(namesIn(parent.path()), (std::vector<std::string>{"again"}));
  EXPECT_EQ(namesIn(parent / "again"), (std::vector<std::string>{"CAVE.TSV"}));
  EXPECT_EQ(parent.read("again/CAVE.TSV"), "third");
}

// A tile loaded from a subfolder is saved into that folder wherever it has gone.
TEST(HeldFolder, ASubfolderMovedDuringASaveTakesTheFile) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  folder.write("sub/SKY.TSV", "old");
  Files files(folder.path());
  files.openForWriting("sub/SKY.TSV");
  files.writeText("new");
  fs::rename(folder / "sub", folder / "moved");
  files.closeAllFiles();
  EXPECT_EQ(namesIn(folder / "moved"), (std::vector<std::string>{"SKY.TSV"}));
  EXPECT_EQ(folder.read("moved/SKY.TSV"), "new");
}

struct RemovalCase {
  const char* name;
  bool duringTheSave;  // else before it
};

class RemovedFolder : public ::testing::TestWithParam<RemovalCase> {};

// A folder removed and made anew is not the one the user worked in: nothing is written into
// it, and the save says so (75), before it starts or while it runs.
TEST_P(RemovedFolder, IsNeverWrittenIntoNorIsItsSuccessor) {
  TempFolder parent;
  const fs::path work = parent / "work";
  fs::create_directory(work);
  Files files(work);
  writeWholeFile(files, "CAVE.TSV", "old");
  const auto removeAndMakeAnew = [&] {
    fs::remove_all(work);
    fs::create_directory(work);
  };
  const int code = failureOf([&] {
    if (!GetParam().duringTheSave) removeAndMakeAnew();
    files.openForWriting("CAVE.TSV");
    files.writeText("new");
    if (GetParam().duringTheSave) removeAndMakeAnew();
    files.closeAllFiles();
  });
  EXPECT_EQ(code, kPathFileAccessError);
  EXPECT_TRUE(namesIn(work).empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, RemovedFolder,
                         ::testing::Values(RemovalCase{"BeforeTheSave", false},
                                           RemovalCase{"DuringTheSave", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// A file with other hard links stays one file with them: written in place, with nothing
// left beside it.
TEST(HardLinks, AreNotSplitFromTheSavedFile) {
  TempFolder folder;
  fs::create_directory(folder / "elsewhere");
  folder.write("CAVE.TSV", std::string(5000, 'o'));
  fs::create_hard_link(folder / "CAVE.TSV", folder / "elsewhere/COPY.TSV");
  Files files(folder.path());
  for (const std::string& text : {std::string("shorter"), std::string(9000, 'n')}) {
    writeWholeFile(files, "cave.tsv", text);
    EXPECT_EQ(folder.read("elsewhere/COPY.TSV"), text);
    EXPECT_EQ(folder.read("CAVE.TSV"), text);
  }
  EXPECT_EQ(statusOf(folder / "CAVE.TSV").st_ino, statusOf(folder / "elsewhere/COPY.TSV").st_ino);
  EXPECT_EQ(statusOf(folder / "CAVE.TSV").st_nlink, 2u);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"CAVE.TSV", "elsewhere"}));
  EXPECT_EQ(namesIn(folder / "elsewhere"), (std::vector<std::string>{"COPY.TSV"}));
}

// The disk fills while the linked file is being written in place: its old bytes come back.
TEST(HardLinks, AFailedWriteInPlacePutsTheOldBytesBack) {
  TempFolder folder;
  const fs::path disk = folder / "disk";
  ScratchMount scratch(disk);
  if (!scratch.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  const std::string old(8192, 'o');
  Files files(disk);
  writeWholeFile(files, "CAVE.TSV", old);
  fs::create_hard_link(disk / "CAVE.TSV", disk / "LINK.TSV");
  // 32 KiB fit beside the old file and its copy, but not grown into the file itself as well.
  const int code = failureOf([&] { writeWholeFile(files, "cave.tsv", std::string(32768, 'n')); });
  EXPECT_EQ(code, kDiskFull);
  EXPECT_EQ(readWholeFile(files, "LINK.TSV"), old);
  EXPECT_EQ(namesIn(disk), (std::vector<std::string>{"CAVE.TSV", "LINK.TSV"}));
}

struct NodeCase {
  const char* name;
  mode_t type;
  bool needsRoot;
};

class NonRegularTargets : public ::testing::TestWithParam<NodeCase> {};

// A pipe or a device where the file should be is refused (75), also through a link, and stays:
// a rename over it would put a plain file where, say, /dev/null was.
TEST_P(NonRegularTargets, AreRefusedAndLeftInPlace) {
  const NodeCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root makes device nodes";
  TempFolder folder;
  ASSERT_EQ(::mknod((folder / "NODE.TSV").c_str(), c.type | 0666, makedev(1, 3)), 0);
  fs::create_symlink("NODE.TSV", folder / "LINK.TSV");
  Files files(folder.path());
  for (const char* name : {"node.tsv", "link.tsv"}) {
    EXPECT_EQ(failureOf([&] { writeWholeFile(files, name, "new"); }), kPathFileAccessError) << name;
    EXPECT_EQ(statusOf(folder / "NODE.TSV").st_mode & S_IFMT, c.type) << name;
  }
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"LINK.TSV", "NODE.TSV"}));
}

INSTANTIATE_TEST_SUITE_P(Nodes, NonRegularTargets,
                         ::testing::Values(NodeCase{"Pipe", S_IFIFO, false},
                                           NodeCase{"Device", S_IFCHR, true}),
                         [](const auto& test) { return std::string(test.param.name); });

struct OwnerCase {
  const char* name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool linkedElsewhere;  // written in place rather than replaced
};

class Owner : public ::testing::TestWithParam<OwnerCase> {};

// Root may give a file to anyone, so the new file keeps the old one's owner, group and mode,
// set-group-ID bit included (a change of owner would clear it).
TEST_P(Owner, IsKeptWhereTheProcessMaySetIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const OwnerCase& c = GetParam();
  TempFolder folder;
  folder.write("CAVE.TSV", "old");
  ASSERT_EQ(::chown((folder / "CAVE.TSV").c_str(), c.owner, c.group), 0);
  ASSERT_EQ(::chmod((folder / "CAVE.TSV").c_str(), c.mode), 0);
  if (c.linkedElsewhere) fs::create_hard_link(folder / "CAVE.TSV", folder / "LINK");
  Files files(folder.path());
  writeWholeFile(files, "cave.tsv", "new");
  const struct stat saved = statusOf(folder / "CAVE.TSV");
  EXPECT_EQ(folder.read("CAVE.TSV"), "new");
  EXPECT_EQ(saved.st_uid, c.owner);
  EXPECT_EQ(saved.st_gid, c.group);
  EXPECT_EQ(saved.st_mode & 07777, c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Owner,
    ::testing::Values(OwnerCase{"AnotherUser", kSomeUser, kSomeGroup, 0644, false},
                      OwnerCase{"AnotherGroupOnly", 0, kSomeGroup, 0664, false},
                      OwnerCase{"SetGroupId", kSomeUser, kSomeGroup, 02640, false},
                      OwnerCase{"WrittenInPlace", kSomeUser, kSomeGroup, 0600, true}),
    [](const auto& test) { return std::string(test.param.name); });

struct StickyCase {
  const char* name;
  mode_t folderMode;
  uid_t linkOwner;  // the folder belongs to kSomeUser, the program runs as root
  bool followed;
};

class StickyFolderLinks : public ::testing::TestWithParam<StickyCase> {};

// In a sticky, world-writable folder a save follows only a link of its own user or of the
// folder's owner; another user's link there is refused (70) and leads nowhere.
TEST_P(StickyFolderLinks, AreFollowedOnlyWhenTheyBelongToTheUserOrTheFolderOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make links of other users";
  const StickyCase& c = GetParam();
  TempFolder folder;
  fs::create_directory(folder / "shared");
  fs::create_directory(folder / "store");
  folder.write("store/REAL.TSV", "old");
  ASSERT_EQ(::chown((folder / "shared").c_str(), kSomeUser, kSomeUser), 0);
  ASSERT_EQ(::chmod((folder / "shared").c_str(), c.folderMode), 0);
  fs::create_symlink("../store/REAL.TSV", folder / "shared/CAVE.TSV");
  ASSERT_EQ(::lchown((folder / "shared/CAVE.TSV").c_str(), c.linkOwner, c.linkOwner), 0);
  const int code = failureOf([&] {
    Files files(folder / "shared");
    writeWholeFile(files, "cave.tsv", "new");
  });
  EXPECT_EQ(code, c.followed ? 0 : kPermissionDenied);
  EXPECT_EQ(folder.read("store/REAL.TSV"), c.followed ? "new" : "old");
  EXPECT_TRUE(fs::is_symlink(folder / "shared/CAVE.TSV"));
  EXPECT_EQ(namesIn(folder / "shared"), (std::vector<std::string>{"CAVE.TSV"}));
}

INSTANTIATE_TEST_SUITE_P(
    Owners, StickyFolderLinks,
    ::testing::Values(StickyCase{"AnotherUsersLinkIsRefused", 01777, kOtherUser, false},
                      StickyCase{"TheUsersOwnLink", 01777, 0, true},
                      StickyCase{"TheFolderOwnersLink", 01777, kSomeUser, true},
                      StickyCase{"NotSticky", 0777, kOtherUser, true},
                      StickyCase{"StickyButNotWorldWritable", 01775, kOtherUser, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace qw
