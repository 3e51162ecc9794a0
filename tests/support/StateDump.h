#pragma once

// Fields of the editor's state dump (the JSON a script's <state:FILE> writes), read back.

#include <stdexcept>
#include <string>
#include <vector>

namespace qw::testing {

// The number after "NAME": in the dump.
inline double numberField(const std::string& json, const std::string& name) {
  const auto at = json.find("\"" + name + "\": ");
  if (at == std::string::npos) throw std::runtime_error("no field " + name);
  return std::stod(json.substr(at + name.size() + 4));
}

// The text after "NAME": in the dump, as it stands between its quotes.
inline std::string textField(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"" + name + "\": \"");
  if (at == std::string::npos) throw std::runtime_error("no text " + name);
  const std::size_t start = at + name.size() + 5;
  return json.substr(start, json.find('"', start) - start);
}

// A grid of the dump as rows of numbers.
inline std::vector<std::vector<double>> gridField(const std::string& json,
                                                  const std::string& name) {
  auto at = json.find("\"" + name + "\": [");
  if (at == std::string::npos) throw std::runtime_error("no grid " + name);
  at += name.size() + 5;
  std::vector<std::vector<double>> rows;
  while (json[at] == '[' || json[at] == ',') {
    if (json[at] == ',') ++at;
    ++at;  // '['
    std::vector<double> row;
    while (json[at] != ']') {
      std::size_t used = 0;
      row.push_back(std::stod(json.substr(at), &used));
      at += used;
      if (json[at] == ',') ++at;
    }
    ++at;  // ']'
    rows.push_back(row);
  }
  return rows;
}

}  // namespace qw::testing
