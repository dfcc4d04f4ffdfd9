#include "descriptor/DescriptorFile.h"

#include "descriptor/AttributeSink.h"
#include "descriptor/Element.h"

#include <gmock/gmock.h>

namespace test {
namespace {

class Leaf final : public ZVB_CORE::Element {
public:
  std::string_view getKindName() const override { return "Leaf"; }
  std::string getLabel() const override { return "x"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override { sink("width", 2)("scale", 0.5); }
};

class Root final : public ZVB_CORE::Element {
public:
  std::string_view getKindName() const override { return "Root"; }
  void describe(ZVB_CORE::AttributeSink& sink) const override {
    sink("name", std::string("say \"hi\"\n\xff"))("first", leaf)("second", leaf)("counts", std::vector{1, -2})(
        "size", std::uint64_t{18'446'744'073'709'551'615u})("sorted", true)("fields",
                                                                            std::map<std::string, int>{{"a", 1}});
    // Lists are written item by item; an empty one is left out, as any empty value is.
    sink("leaves", std::vector{leaf, other})("none", std::vector<int>{})("rows",
                                                                         std::vector<std::vector<int>>{{3}, {}});
  }

  std::shared_ptr<Leaf> leaf = std::make_shared<Leaf>();
  std::shared_ptr<Leaf> other = std::make_shared<Leaf>();
};

/// An object mentioned twice is written once with an id and then referred to, in a list too; texts are escaped, and
/// broken UTF-8 is replaced.
TEST(DescriptorFile, WritesEachObjectOnceAndLaysOutLikeTheJsonLibrary) {
  const auto root = std::make_shared<Root>();
  EXPECT_EQ(ZVB_CORE::formatDataFile("codeInfo", *root), R"({
  "codeInfo": {
    "kind": "Root",
    "name": "say \"hi\"\n)"
                                                         "\xEF\xBF\xBD"
                                                         R"(",
    "first": {
      "kind": "Leaf",
      "id": "Leaf x",
      "width": 2,
      "scale": 0.5
    },
    "second": {
      "ref": "Leaf x"
    },
    "counts": [
      1,
      -2
    ],
    "size": 18446744073709551615,
    "sorted": true,
    "fields": {
      "a": 1
    },
    "leaves": [
      {
        "ref": "Leaf x"
      },
      {
        "kind": "Leaf",
        "width": 2,
        "scale": 0.5
      }
    ],
    "rows": [
      [
        3
      ],
      []
    ]
  }
}
)");
}

} // namespace
} // namespace test
