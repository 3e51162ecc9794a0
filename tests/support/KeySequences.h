#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/KeyboardBuffer.h"

namespace qw::testing {

// The same key a number of times.
inline std::vector<std::string> repeated(const std::string& key, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), key);
}

// The keys of the parts one after another.
inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Every key the buffer holds, taken in order.
inline std::vector<std::string> drained(KeyboardBuffer& buffer) {
  std::vector<std::string> keys;
  while (!buffer.empty()) keys.push_back(buffer.take());
  return keys;
}

}  // namespace qw::testing
