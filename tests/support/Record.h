// A record file read back as a tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test {

struct Record {
  /// The records and fields of `text`, under a nameless record. Throws for text that is not well formed.
  static Record parse(std::string_view text);

  /// The value of the first field called `name`: a string without its quotes and escapes, anything else as written.
  /// "<absent>" when there is none.
  std::string operator[](std::string_view name) const;
  bool has(std::string_view name) const;
  int integer(std::string_view name) const { return std::stoi((*this)[name]); }

  /// The record called `name` directly inside this one. Throws when there is none.
  const Record& child(std::string_view name, std::size_t index = 0) const;
  std::vector<const Record*> children(std::string_view name) const;
  /// The records called `name` at any depth, in the order of the file.
  std::vector<const Record*> descendants(std::string_view name) const;
  /// The first of `descendants(name)` whose `field` has `value`. Throws when there is none.
  const Record& find(std::string_view name, std::string_view field, std::string_view value) const;

  std::string name;
  /// Names and values, as written.
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<Record> records;
};

} // namespace test
