#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "support/TestBuild.h"
#include "vqcg_impl/var_groups/ServiceTags.h"

namespace test {
namespace {

// A class whose root ports reach an interface through function ports.
std::string servicePortOn(std::string_view block, std::string_view side) {
  return std::string(R"("settings": {"cppClass": true, "embeddedTarget": true},
    "hooks": {"IgnoreICMConstraints": 1},
    "blocks": [
      {"name": "u", "type": "Inport", "allowServiceAccess": true},
      {"name": "y", "type": "Outport", "inputs": ["u"], "allowServiceAccess": true}],
    "servicePorts": [{"key": {"block": ")") +
         std::string(block) + R"(", "side": ")" + std::string(side) +
         R"("}, "name": "port", "interfaceType": "Iface", "isFunctionPort": true}])";
}

TEST(ServicePortVars, ARootPortServesItsInterfaceThroughAMemberOfTheClass) {
  const struct {
    std::string_view block;
    std::string_view side;
    bool hasVar;
    bool isProvider;
  } kCases[] = {{"y", "Input", true, true}, {"u", "Output", true, false}, {"u", "Input", false, false}};
  for (const auto& [block, side, hasVar, isProvider] : kCases) {
    SCOPED_TRACE(std::string(block) + " " + std::string(side));
    const TestBuild build(servicePortOn(block, side), Phase::VarGroupsMade);
    const ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    const CG::Var* var = context->getServicePortScopeVar("port");
    if (!hasVar) {
      EXPECT_EQ(var, nullptr);
      continue;
    }
    ASSERT_NE(var, nullptr);
    // The variable is named after the port, whatever the manager would call it.
    EXPECT_EQ(var->name(), "port");
    const auto* tag = var->getTag<VQCG::tag::FcnServiceConstructorTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->isProvider, isProvider);
    ASSERT_NE(tag->constructor, nullptr);
    ASSERT_NE(tag->argumentVar, nullptr);
    if (isProvider) {
      EXPECT_EQ(tag->interfaceName, "Iface");
      EXPECT_EQ(tag->argumentVar->name(), "this");
    } else {
      EXPECT_EQ(var->type()->kind(), CG::TypeKind::Reference);
      EXPECT_EQ(tag->argumentVar->type(), var->type());
    }
    EXPECT_EQ(context->GetVarGroupForCGVar(var), context->getSelfVarGroup());
  }
}

} // namespace
} // namespace test
