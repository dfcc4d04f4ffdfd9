#include "zvbgen/systems/MethodNames.h"

#include "build/records/RecordRun.h"
#include "engine/systems/bdCompInfo.h"
#include "support/TestBuild.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"

#include <sstream>

namespace test {
namespace {

using namespace VQCG;

TEST(SystemFcnNameField, WritesNoneForInlinedSystemsAndTheRegisteredOrImpliedNameOtherwise) {
  const TestBuild build(R"("blocks": [
    {"name": "u", "type": "Inport"},
    {"name": "f", "type": "SubSystem", "code": "function", "inputs": ["u"], "blocks": [
      {"name": "x", "type": "Inport"},
      {"name": "y", "type": "Outport", "inputs": ["x"]}]},
    {"name": "out", "type": "Outport", "inputs": ["f"]}])",
                        Phase::Named);
  ZVBInfo& info = build.get<host::RecordRun>().info;
  const std::string& function = build.subsystem("f")->GetSubsystemCompInfo()->getZvbCompInfo()->functionName;
  ASSERT_FALSE(function.empty());
  const std::optional<std::string> terminate = info.globalVariableNames->getMethodName(function, TERMINATE_FCN);
  ASSERT_TRUE(terminate.has_value());
  ASSERT_FALSE(info.globalVariableNames->getMethodName(function, DERIVATIVE_FCN).has_value());

  std::ostringstream text;
  info.writeInfo->openZVBFile(info.bd, text);
  writeSystemFcnNameField(&info, "A", "none", SYSTEM_INITIALIZE_FCN, "_Init");
  writeSystemFcnNameField(&info, "B", function, TERMINATE_FCN, "_Term");
  // A method whose name was never registered is named from its kind, not left empty.
  writeSystemFcnNameField(&info, "C", function, DERIVATIVE_FCN, "_Deriv");
  info.writeInfo->close();
  EXPECT_EQ(text.str(), fmt::format("A \"none_Init\"\nB \"{}\"\nC \"{}_Deriv\"\n", *terminate, function));
}

} // namespace
} // namespace test
