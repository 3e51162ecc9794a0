#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyboardBuffer.h"

namespace qw {
namespace {

using ::testing::ElementsAre;

// What key requests take from the buffer, in order: keys, and "<close>" or "<quit>" for the
// requests.
std::vector<std::string> stream(KeyboardBuffer& buffer) {
  std::vector<std::string> entries;
  while (!buffer.empty()) {
    if (buffer.keyWaits()) {
      entries.push_back(buffer.take());
    } else {
      entries.push_back(buffer.takeEndRequest() == EndRequest::Close ? "<close>" : "<quit>");
    }
  }
  return entries;
}

void typeKey(KeyboardBuffer& buffer, const std::string& key) {
  buffer.press({.key = key});
}

TEST(KeyStream, ACloseWaitsBehindTheKeysTypedBeforeIt) {
  KeyboardBuffer buffer;
  typeKey(buffer, "a");
  buffer.requestClose();
  typeKey(buffer, "b");
  buffer.requestClose();
  EXPECT_FALSE(buffer.takeEndRequest().has_value());  // a key stands first
  EXPECT_THAT(stream(buffer), ElementsAre("a", "<close>", "b", "<close>"));
}

TEST(KeyStream, TheEndOfTheSessionGoesBeforeEverything) {
  KeyboardBuffer buffer;
  typeKey(buffer, "a");
  buffer.requestClose();
  buffer.requestQuit();
  EXPECT_FALSE(buffer.keyWaits());
  EXPECT_THAT(stream(buffer), ElementsAre("<quit>", "a", "<close>"));
}

TEST(KeyStream, AFullBufferDropsKeysButNeverARequest) {
  KeyboardBuffer buffer;
  buffer.requestClose();
  for (std::size_t i = 0; i < KeyboardBuffer::kCapacity + 3; ++i) typeKey(buffer, "k");
  buffer.requestClose();
  const std::vector<std::string> entries = stream(buffer);
  ASSERT_EQ(entries.size(), KeyboardBuffer::kCapacity + 2);  // requests take no key's room
  EXPECT_EQ(entries.front(), "<close>");
  EXPECT_EQ(entries.back(), "<close>");
}

TEST(KeyStream, TheTextOfAPressStillFollowsItAcrossARequest) {
  KeyboardBuffer buffer;
  buffer.press({.key = std::nullopt});  // a press that leaves its key to the text it types
  buffer.requestClose();
  buffer.typed("x");
  EXPECT_THAT(stream(buffer), ElementsAre("<close>", "x"));
}

}  // namespace
}  // namespace qw
