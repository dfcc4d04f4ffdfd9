#include "load/ParseJson.h"

#include "load/Node.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace host {
namespace {

/// Builds the tree in one pass over the text, and knows the path to where it stands for the complaints.
class JsonBuilder final : public Json::json_sax_t {
public:
  explicit JsonBuilder(Json& root) : root_(root) {}

  bool null() override { return scalar(nullptr); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(number_integer_t value) override { return scalar(value); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
  bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
  bool string(string_t& value) override { return scalar(std::move(value)); }
  /// Only binary formats have these, and their bytes would not live in the document's arena.
  bool binary(binary_t&) override { fail("binary data is not JSON"); }
  bool start_object(std::size_t) override { return open(put(Json::value_t::object), /*isList=*/false); }
  bool start_array(std::size_t) override { return open(put(Json::value_t::array), /*isList=*/true); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& key) override {
    Level& level = levels_.back();
    const auto [position, isNew] = level.value->get_ref<Json::object_t&>().try_emplace(std::move(key));
    level.key = &position->first;
    level.member = &position->second;
    if (!isNew)
      fail("the key is repeated");
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) override {
    // Drop the parser's own error number, and the text it last read, which may be long or not printable.
    std::string_view problem = error.what();
    problem.remove_prefix(problem.find("] ") + 2);
    fail(fmt::format("not JSON: {}", problem.substr(0, problem.find("; last read"))));
  }

private:
  struct Level {
    bool isList = false;
    std::size_t index = 0;
    /// The object or list that is being filled.
    Json* value = nullptr;
    /// In an object: the last key read, and the place of its value.
    const JsonText* key = nullptr;
    Json* member = nullptr;
  };

  /// Where the value goes: the root, the end of the open list, or the member of the last key. An open list only ever
  /// grows at its end, so the places of the lists and objects that are still open stay where they are.
  Json* put(Json&& value) {
    if (levels_.empty())
      return &(root_ = std::move(value));
    Level& level = levels_.back();
    if (level.isList)
      return &level.value->get_ref<Json::array_t&>().emplace_back(std::move(value));
    return &(*level.member = std::move(value));
  }

  bool open(Json* value, bool isList) {
    if (levels_.size() == kMaxJsonDepth)
      fail(fmt::format("lists and objects nest more than {} deep", kMaxJsonDepth));
    levels_.push_back({.isList = isList, .value = value});
    return true;
  }

  bool scalar(Json&& value) {
    put(std::move(value));
    return endValue();
  }

  bool close() {
    levels_.pop_back();
    return endValue();
  }

  bool endValue() {
    if (!levels_.empty())
      ++levels_.back().index;
    return true;
  }

  [[noreturn]] void fail(std::string_view problem) const {
    std::string path = "$";
    for (const Level& level : levels_)
      if (level.isList || level.key)
        path += formatPathStep(level.key, level.index);
    throw ModelError(fmt::format("{}: {}", path, problem));
  }

  Json& root_;
  std::vector<Level> levels_;
};

} // namespace

JsonDocument parseJson(std::string_view text) {
  return JsonDocument([text](Json& root) {
    JsonBuilder builder(root);
    // The text parser alone: `sax_parse` would compile the readers of binary formats too, and one of those passes a
    // number's text as a std::string, which a tree of the arena's texts cannot take.
    nlohmann::detail::parser<Json, nlohmann::detail::iterator_input_adapter<const char*>>(
        nlohmann::detail::input_adapter(text))
        .sax_parse(&builder);
  });
}

} // namespace host
