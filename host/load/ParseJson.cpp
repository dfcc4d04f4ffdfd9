#include "load/ParseJson.h"

#include "load/Node.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>

namespace host {
namespace {

/// A pass over the text that builds nothing and knows the path to where it stands.
class JsonChecker final : public nlohmann::json::json_sax_t {
public:
  bool null() override { return endValue(); }
  bool boolean(bool) override { return endValue(); }
  bool number_integer(number_integer_t) override { return endValue(); }
  bool number_unsigned(number_unsigned_t) override { return endValue(); }
  bool number_float(number_float_t, const string_t&) override { return endValue(); }
  bool string(string_t&) override { return endValue(); }
  bool binary(binary_t&) override { return endValue(); }
  bool start_object(std::size_t) override { return open(/*isList=*/false); }
  bool start_array(std::size_t) override { return open(/*isList=*/true); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& key) override {
    const auto [position, isNew] = levels_.back().keys.insert(key);
    levels_.back().key = &*position;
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
    std::set<std::string> keys;
    const std::string* key = nullptr;
  };

  bool open(bool isList) {
    if (levels_.size() == kMaxJsonDepth)
      fail(fmt::format("lists and objects nest more than {} deep", kMaxJsonDepth));
    levels_.push_back({.isList = isList});
    return true;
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

  std::deque<Level> levels_;
};

} // namespace

nlohmann::json parseJson(std::string_view text) {
  JsonChecker checker;
  nlohmann::json::sax_parse(text, &checker);
  return nlohmann::json::parse(text);
}

} // namespace host
