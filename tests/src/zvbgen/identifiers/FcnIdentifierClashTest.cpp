#include "support/TestBuild.h"
#include "zvbgen/identifiers/HandleFcnIdentifierClashHelper.h"

#include <fmt/format.h>

namespace test {
namespace {

/// Two function subsystems, each with its own facts.
std::string twoSubsystems(std::string_view first, std::string_view second) {
  return fmt::format(R"("blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "a", "type": "SubSystem", "code": "function", "inputs": ["u"]{}, "blocks": [
      {{"name": "in", "type": "Inport"}}, {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "b", "type": "SubSystem", "code": "function", "inputs": ["u"]{}, "blocks": [
      {{"name": "in", "type": "Inport"}}, {{"name": "out", "type": "Outport", "inputs": ["in"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["a"]}}, {{"name": "z", "type": "Outport", "inputs": ["b"]}}])",
                     first, second);
}

Refusal clashOf(const TestBuild& build, bool withSecond, bool skipSameFunctionCheck = false) {
  return refusalOf([&] {
    HandleFcnIdentifierClashHelper(build.block("a"), withSecond ? build.block("b") : nullptr, "m", "fcn",
                                   skipSameFunctionCheck, /*exportedFunctions=*/false, build.compiled())
        .reportClash();
  });
}

TEST(HandleFcnIdentifierClashHelper, AllowsASecondUseOnlyForTheSameFunction) {
  const struct {
    std::string_view first, second;
    bool withSecond;
    bool skipSameFunctionCheck;
    std::string_view refusal;
  } cases[] = {
      {"", "", false, false, "Vequor:Engine:SysGenSameFcnAsMdl"},
      {"", "", false, true, "Vequor:Engine:SysGenSameFcnAsMdl"},
      {"", "", true, false, "Vequor:Engine:MultSysGenSameFcn"},
      {"", "", true, true, ""},
      {R"(, "referenceBlock": "lib/f")", R"(, "referenceBlock": "lib/f")", true, false, ""},
      {R"(, "referenceBlock": "lib/f")", R"(, "referenceBlock": "lib/g")", true, false,
       "Vequor:Engine:MultSysGenSameFcn"},
      {R"(, "referenceBlock": "lib/f")", "", true, false, "Vequor:Engine:MultSysGenSameFcn"},
  };
  for (const auto& [first, second, withSecond, skip, refusal] : cases) {
    const TestBuild build(twoSubsystems(first, second), Phase::Compiled);
    const Refusal clash = clashOf(build, withSecond, skip);
    EXPECT_EQ(clash.id, refusal) << first << " / " << second << " " << withSecond << skip;
  }
}

TEST(HandleFcnIdentifierClashHelper, NamesTheModelAndTheIdentifier) {
  const TestBuild build(twoSubsystems("", ""), Phase::Compiled);
  EXPECT_THAT(clashOf(build, /*withSecond=*/false).arguments, testing::ElementsAre("m/a", "fcn", "m"));
  EXPECT_THAT(clashOf(build, /*withSecond=*/true).arguments, testing::ElementsAre("m/a", "m/b", "fcn"));
}

} // namespace
} // namespace test
