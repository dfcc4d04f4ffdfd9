#include "cgmodel/packaging/FilePackagingManager.h"
#include "support/TestBuild.h"

#include <fmt/format.h>

namespace test {
namespace {

/// The headers of the symbols of a build with a Model block of the referenced model ctrl, described by `referenced`.
std::map<std::string, std::string> declaredSymbols(std::string_view top, std::string_view referenced) {
  const TestBuild build(fmt::format(R"({} "blocks": [
      {{"name": "u", "type": "Inport"}},
      {{"name": "ref", "type": "ModelReference", "inputs": ["u"],
       "referencedModel": {{"name": "ctrl", "dworkTypeName": "DW_ctrl", "rtmTypeName": "RT_ctrl" {}}}}},
      {{"name": "y", "type": "Outport", "inputs": ["ref"]}}])",
                                    top, referenced));
  std::map<std::string, std::string> symbols;
  for (const auto& [symbol, header] : VQCG::getFilePackagingManager(build.model()).fileNodes.getGlobalSymbolTable())
    if (symbol.find("ctrl") != std::string::npos)
      symbols.emplace(symbol, header);
  return symbols;
}

TEST(ModelReferenceTypes, TheTypesOfAReferencedModelAreDeclaredInItsHeader) {
  using Symbols = std::map<std::string, std::string>;
  // The real-time model's type only matters to a model whose data is in a self structure.
  EXPECT_EQ(declaredSymbols("", ""), (Symbols{{"ctrl", "ctrl.h"}, {"DW_ctrl", "ctrl.h"}}));
  constexpr std::string_view kSelf = R"("settings": {"pluggableInterface": true},)";
  EXPECT_EQ(declaredSymbols(kSelf, ""), (Symbols{{"ctrl", "ctrl.h"}, {"DW_ctrl", "ctrl.h"}, {"RT_ctrl", "ctrl.h"}}));
  EXPECT_EQ(declaredSymbols(kSelf, R"(, "rtmTypeHeaderFile": "ctrl_rtm.h")"),
            (Symbols{{"ctrl", "ctrl.h"}, {"DW_ctrl", "ctrl.h"}, {"RT_ctrl", "ctrl_rtm.h"}}));
}

// The type of a referenced model's data that a coder group of the parent holds is declared in the header that the
// referenced model gives it.
TEST(ModelReferenceTypes, TheTypeOfAChildGroupIsDeclaredInItsHeader) {
  const auto symbols =
      declaredSymbols(R"("coderGroups": {"groups": [{"name": "grp"}], "defaults": {"GroupInternal": "grp"},
      "referencedModels": {"ctrl": [{"name": "grp", "typeName": "ctrl_grp_T", "headerFile": "ctrl_grp.h"}]}},)",
                      "");
  ASSERT_TRUE(symbols.contains("ctrl_grp_T"));
  EXPECT_EQ(symbols.at("ctrl_grp_T"), "ctrl_grp.h");
}

TEST(ModelReferenceTypes, AClassMadeWithNewIsHeldByAPointerTypeOfTheOwningModule) {
  constexpr std::string_view kClass = R"(, "isCppClass": true, "constructorName": "ctrlModelClass")";
  const auto symbols = declaredSymbols(R"("settings": {"cppClass": true, "operatorNewForModelBlocks": true},)", kClass);
  EXPECT_EQ(symbols.at("ctrlModelClass"), "ctrl.h");
  ASSERT_TRUE(symbols.contains("ctrlModelClass_ptr"));
  EXPECT_EQ(symbols.at("ctrlModelClass_ptr"), "m.h");
  // Without the setting, or without class code, there is no pointer type.
  EXPECT_FALSE(declaredSymbols(R"("settings": {"cppClass": true},)", kClass).contains("ctrlModelClass_ptr"));
  EXPECT_FALSE(
      declaredSymbols(R"("settings": {"operatorNewForModelBlocks": true},)", kClass).contains("ctrlModelClass_ptr"));
}

} // namespace
} // namespace test
