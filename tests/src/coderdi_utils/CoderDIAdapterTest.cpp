#include "engine/parameters/vqParam.h"
#include "support/TestBuild.h"
#include "vqcg_impl/coderdi_utils/VQCGCoderDIFactoryAdapter.h"

namespace test {
namespace {

class CountedFactory : public VQCG::CoderDIFactoryAdapter {
public:
  explicit CountedFactory(int& destroyed) : destroyed_(destroyed) {}
  ~CountedFactory() override { ++destroyed_; }

private:
  int& destroyed_;
};

TEST(CoderDIAdapter, TheProcessHoldsOneFactoryAtATime) {
  TestBuild build(example("gain"), Phase::Loaded);
  EXPECT_EQ(VQCG::CoderDIFactoryAdapter::getInstance(), nullptr);
  EXPECT_EQ(build.expectAssertions().size(), 1u);

  int destroyed = 0;
  VQCG::CoderDIFactoryAdapter::setInstance(std::make_unique<CountedFactory>(destroyed));
  auto second = std::make_unique<CountedFactory>(destroyed);
  const VQCG::CoderDIFactoryAdapter* installed = second.get();
  VQCG::CoderDIFactoryAdapter::setInstance(std::move(second));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(VQCG::CoderDIFactoryAdapter::getInstance(), installed);
  VQCG::CoderDIFactoryAdapter::setInstance(nullptr);
  EXPECT_EQ(destroyed, 2);
}

TEST(CoderDIAdapter, OnlyParametersHaveInterfacesAndADialogParameterBelongsToItsModel) {
  const TestBuild build(example("gain"), Phase::Compiled);
  const VQCG::CoderDIFcnAdapter_Impl adapter;
  const vqParam* gain = build.block("scale")->parameters.dialog.front().get();
  EXPECT_EQ(adapter.getRootBDFromVqParamTag(gain), build.model());
  EXPECT_EQ(adapter.getRootBDFromVqParamTag(nullptr), nullptr);
  EXPECT_EQ(adapter.getFilteredStorageClassOfDWork(build.block("scale"), 0), ssZVBStorageType::Auto);
  EXPECT_FALSE(adapter.isCustomStorageClassSpecifiedForDWork(build.block("scale"), 0));
  EXPECT_EQ(adapter.getDWorkCoderDI(build.block("scale"), 0), nullptr);
  EXPECT_EQ(adapter.getOutputPortSignalObject(nullptr, 0), nullptr);
}

} // namespace
} // namespace test
