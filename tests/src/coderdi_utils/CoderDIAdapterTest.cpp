/*
 * Exercises the factory slot that the whole process shares and the adapter that answers questions
 * about data objects, storage classes and coder interfaces. The factory test drives static state
 * through setInstance and counts destructions to see who owns what. The adapter tests each compile
 * a small model and put queries to it, so that a present object, an absent one and a null argument
 * each show their own answer.
 */
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coderdi_utils/VQCGCoderDIFactoryAdapter.h"

namespace test {
namespace {

class CountedFactory : public VQCG::CoderDIFactoryAdapter {
public:
  // Keeps a reference to the caller's counter, so the counter must outlive each factory that is
  // handed to the static slot.
  explicit CountedFactory(int& destroyed) : destroyed_(destroyed) {}
  ~CountedFactory() override { ++destroyed_; }

private:
  int& destroyed_;
};

TEST(CoderDIAdapter, TheProcessHoldsOneFactoryAtATime) {
  TestBuild build(example("gain"), Phase::Loaded);
  // With nothing installed the getter returns null and also raises one assertion. This holds only
  // while no earlier test in the process has left a factory behind.
  EXPECT_EQ(VQCG::CoderDIFactoryAdapter::getInstance(), nullptr);
  EXPECT_EQ(build.expectAssertions().size(), 1u);

  int destroyed = 0;
  VQCG::CoderDIFactoryAdapter::setInstance(std::make_unique<CountedFactory>(destroyed));
  auto second = std::make_unique<CountedFactory>(destroyed);
  // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
  const VQCG::CoderDIFactoryAdapter* installed = second.get();
  VQCG::CoderDIFactoryAdapter::setInstance(std::move(second));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(VQCG::CoderDIFactoryAdapter::getInstance(), installed);
  // Installing null destroys the second factory, which brings the count to 2. It has to happen
  // before `destroyed` goes out of scope, and it leaves the slot empty for later tests.
  VQCG::CoderDIFactoryAdapter::setInstance(nullptr);
  EXPECT_EQ(destroyed, 2);
}

TEST(CoderDIAdapter, OnlyParametersHaveInterfacesAndADialogParameterBelongsToItsModel) {
  const TestBuild build(example("gain"), Phase::Compiled);
  const VQCG::CoderDIFcnAdapter_Impl adapter;
  const vqParam* gain = build.block("scale")->parameters.dialog.front().get();
  // The tag of a block's dialog parameter resolves to the model at the root, not to the block that
  // holds the parameter.
  EXPECT_EQ(adapter.getRootBDFromVqParamTag(gain), build.model());
  EXPECT_EQ(adapter.getRootBDFromVqParamTag(nullptr), nullptr);
  EXPECT_EQ(adapter.getFilteredStorageClassOfDWork(build.block("scale"), 0), ssZVBStorageType::Auto);
  EXPECT_FALSE(adapter.isCustomStorageClassSpecifiedForDWork(build.block("scale"), 0));
  EXPECT_EQ(adapter.getDWorkCoderDI(build.block("scale"), 0), nullptr);
  EXPECT_EQ(adapter.getOutputPortSignalObject(nullptr, 0), nullptr);
}

TEST(CoderDIAdapter, FindsTheDataObjectsOfPortsWorkVectorsAndWorkspaceParameters) {
  const TestBuild build(R"("workspace": {"K": {"value": 2, "storageClass": "ExportedGlobal",
                                              "object": {"class": "Vequor.Parameter"}}},
    "blocks": [{"name": "u", "type": "Inport", "outputs": [{"signalObject": {"class": "Vequor.Signal"}}]},
      {"name": "scale", "type": "Gain", "inputs": ["u"], "parameters": {"Gain": {"variable": "K"}}},
      {"name": "hold", "type": "UnitDelay", "inputs": ["scale"],
       "dworks": [{"name": "DSTATE", "state": true, "signalObject": {"class": "Vequor.Signal"}}]},
      {"name": "y", "type": "Outport",
       "inputs": [{"block": "hold", "signalObject": {"class": "Vequor.Signal"}}]}])",
                        Phase::Compiled);
  const VQCG::CoderDIFcnAdapter_Impl adapter;
  EXPECT_NE(adapter.getOutputPortSignalObject(build.block("u"), 0), nullptr);
  EXPECT_EQ(adapter.getOutputPortSignalObject(build.block("scale"), 0), nullptr);
  // An Outport has no output of its own here, so its signal object is declared on its input entry
  // and has a separate query.
  EXPECT_NE(adapter.getOutportBlockSignalObject(build.block("y")), nullptr);
  EXPECT_EQ(adapter.getOutportBlockSignalObject(nullptr), nullptr);
  EXPECT_NE(adapter.getDWorkSignalObject(build.block("hold"), 0), nullptr);
  EXPECT_EQ(adapter.getDWorkSignalObject(nullptr, 0), nullptr);

  // The workspace variable has an interface of its own; the ports have none here.
  const VqVariable* found = build.model()->parameters.workspace->findVariable("K");
  ASSERT_NE(found, nullptr);
  const vqParam* variable = found->parameter;
  ASSERT_NE(variable, nullptr);
  EXPECT_NE(adapter.getParameterObject(variable), nullptr);
  EXPECT_EQ(adapter.getParameterObject(nullptr), nullptr);
  EXPECT_EQ(adapter.getRootBDFromVqParamTag(variable), build.model());
  // K states its storage class in the workspace entry and gets it back. The signal objects of u
  // and y name only a class, so their ports answer Auto.
  EXPECT_EQ(adapter.getFilteredStorageClassOfParameter(build.model(), variable), ssZVBStorageType::ExportedGlobal);
  EXPECT_EQ(adapter.getFilteredStorageClassOfOutputPort(build.block("u"), 0), ssZVBStorageType::Auto);
  EXPECT_EQ(adapter.getFilteredStorageClassOfOutportBlock(build.block("y")), ssZVBStorageType::Auto);
  EXPECT_FALSE(adapter.isCustomStorageClassSpecifiedForOutputPort(build.block("u"), 0));
  EXPECT_EQ(adapter.getOutputPortCoderDI(build.block("u"), 0), nullptr);
  EXPECT_EQ(adapter.getOutportBlockCoderDI(build.block("y")), nullptr);
}

} // namespace
} // namespace test
