/*
 * Parses the text of a record file into a tree of Record values and answers queries on it. parse()
 * reads line by line and keeps the records still open on a stack, moving each into its parent when
 * its closing brace comes. The queries return pointers and references into that tree, so the tree
 * must outlive them and stay unchanged.
 */
#include "support/Record.h"

#include <boost/algorithm/string/trim.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace test {
namespace {

using Field = std::pair<std::string, std::string>;

/// A token, a string or a vector, with nothing after it.
bool isWellFormedValue(const std::string& value) {
  // A string must be valid JSON here because operator[] later parses it to remove quotes and
  // escapes.
  if (value.starts_with('"'))
    return nlohmann::json::accept(value);
  return value.starts_with('[') ? value.ends_with(']') : !value.empty();
}

} // namespace

Record Record::parse(std::string_view text) {
  // The bottom element is the nameless root, which no brace closes.
  std::vector<Record> open(1);
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    boost::trim(line);
    // Splits at the first space, so `dims [1, 2]` gives the name `dims` and the value `[1, 2]`.
    const std::size_t space = line.find(' ');
    const std::string value = space == line.npos ? "" : line.substr(space + 1);
    // With just the root open, a stray "}" falls through to the error below, since its value is
    // empty.
    if (line == "}" && open.size() > 1) {
      Record closed = std::move(open.back());
      open.pop_back();
      // After the pop, back() is the parent. The brace test that follows must come before the
      // value test, which would accept "{" as a token.
      open.back().records.push_back(std::move(closed));
    } else if (value == "{") {
      open.push_back({.name = line.substr(0, space)});
    } else if (isWellFormedValue(value)) {
      open.back().fields.emplace_back(line.substr(0, space), value);
    } else if (!line.empty()) {
      throw std::runtime_error("malformed line in a record file: " + line);
    }
  }
  if (open.size() > 1)
    throw std::runtime_error("record left open: " + open.back().name);
  return std::move(open.front());
}

bool Record::has(std::string_view field) const {
  return std::ranges::count(fields, field, &Field::first) != 0;
}

std::string Record::operator[](std::string_view field) const {
  const auto found = std::ranges::find(fields, field, &Field::first);
  if (found == fields.end())
    return "<absent>";
  return found->second.starts_with('"') ? nlohmann::json::parse(found->second).get<std::string>() : found->second;
}

std::vector<const Record*> Record::children(std::string_view wanted) const {
  std::vector<const Record*> found;
  for (const Record& record : records)
    if (record.name == wanted)
      found.push_back(&record);
  return found;
}

const Record& Record::child(std::string_view wanted, std::size_t index) const {
  const std::vector<const Record*> found = children(wanted);
  if (index >= found.size())
    throw std::runtime_error(fmt::format("the record {} has no {} number {}", name, wanted, index));
  return *found[index];
}

std::vector<const Record*> Record::descendants(std::string_view wanted) const {
  std::vector<const Record*> found;
  // A match is added before the matches inside it, which keeps the order of the file.
  for (const Record& record : records) {
    if (record.name == wanted)
      found.push_back(&record);
    std::ranges::copy(record.descendants(wanted), std::back_inserter(found));
  }
  return found;
}

const Record& Record::find(std::string_view wanted, std::string_view field, std::string_view value) const {
  // Compares through operator[], so `value` is given without quotes, and "<absent>" matches a
  // record that lacks the field.
  for (const Record* record : descendants(wanted))
    if ((*record)[field] == value)
      return *record;
  throw std::runtime_error(fmt::format("no {} record has {} {}", wanted, field, value));
}

} // namespace test
