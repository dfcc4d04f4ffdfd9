#include "engine/connectivity/Connectivity.h"
#include "engine/events/CompileEvents.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"

namespace test {
namespace {

using InputVarSignal = vqes::meta::SignalType<VQCGImplEvent::COMP_INP_VAR_FOR_ACTSRC>;

/// Replaces the listeners of the event by `listener`, or removes them all.
void replaceListeners(const VQCompBD* cbd, std::function<InputVarSignal::signature_type> listener) {
  auto& signals = cbd->getSignalsManager().table()->signals;
  signals.erase(vqes::meta::eventKey<VQCGImplEvent::COMP_INP_VAR_FOR_ACTSRC>());
  if (!listener)
    return;
  auto signal = std::make_unique<InputVarSignal>();
  signal->connect(std::move(listener));
  signals.emplace(vqes::meta::eventKey<VQCGImplEvent::COMP_INP_VAR_FOR_ACTSRC>(), std::move(signal));
}

TEST(InputVarEvent, TheListenerAnswersAndItsFailuresAreThrownOrReported) {
  TestBuild build(example("gain"), Phase::VarGroupsMade);
  const VQBlock* gain = build.block("scale");
  const VqeActSrc source = vqeGetActSrcs(gain, 0).front();
  CG::Var* const unset = cg_var_create(build.model()->getZVBContext()->getZVBCGGlobalDataScope(), nullptr, "unset");
  const auto fire = [&] {
    CG::Var* result = unset;
    ZVBCG::fireBlockInputVarForActSrc(gain, 0, &source, &result, VQCG::ExprOutputVarOpt::Disallow);
    return result;
  };

  // The library's own listener makes the variable of the region.
  CG::Var* region = fire();
  ASSERT_NE(region, unset);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->name(), "scale_U0_R0");

  replaceListeners(build.compiled(), nullptr);
  EXPECT_EQ(fire(), unset);

  replaceListeners(build.compiled(), [](auto&&...) { vq::throwError(Vequor::Signals::PortInvalidPackage("P")); });
  EXPECT_EQ(refusalOf([&] { fire(); }).id, "Vequor:Signals:PortInvalidPackage");

  replaceListeners(build.compiled(), [](auto&&...) { throw std::runtime_error("broken listener"); });
  const std::size_t errorsBefore = vq::reportedErrors().size();
  EXPECT_EQ(fire(), unset);
  EXPECT_EQ(vq::reportedErrors().size(), errorsBefore + 1);
}

} // namespace
} // namespace test
