#include "vqcg_impl/elements/StorageClassInfo.h"

#include "support/TestBuild.h"

namespace test {
namespace {

TEST(StorageClassInfo, TellsTheKindNameAndPackageOfEachStorageClassOfTheDictionary) {
  const TestBuild build(R"("dictionary": {"storageClasses": [
      {"name": "Calibration", "uuid": "u-cal", "displayName": "Tuned"},
      {"name": "ExportedGlobal", "uuid": "u-builtin", "isLegacy": true, "package": "VequorBuiltin",
       "displayName": "ExportedGlobal"},
      {"name": "Const", "uuid": "u-mine", "isLegacy": true, "package": "Mine", "displayName": "Const"}]},
    "blocks": [{"name": "u", "type": "Inport"}, {"name": "y", "type": "Outport", "inputs": ["u"]}])",
                        Phase::Prepared);
  const VQCG::StorageClassInfo info(tavrencat::VqCoderDataClient::getInstance());
  using enum VQCG::StorageClassCategory;
  const struct {
    std::string id;
    VQCG::StorageClassCategory category;
    bool isLegacy, isCustom;
    std::string name, resolvedName, package;
  } kCases[] = {
      {"u-cal", Dictionary, false, true, "Calibration", "Tuned", ""},
      {"u-builtin", Builtin, true, false, "ExportedGlobal", "ExportedGlobal", "Vequor"},
      {"u-mine", LegacyCustom, true, true, "Const", "Const", "Mine"},
      {"u-none", NotFound, false, false, "", "", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(info.getStorageClassCategory(c.id), c.category) << c.id;
    EXPECT_EQ(info.isLegacyStorageClass(c.id), c.isLegacy) << c.id;
    EXPECT_EQ(info.isCustomStorageClass(c.id), c.isCustom) << c.id;
    EXPECT_EQ(info.getPureStorageClassName(c.id), c.name) << c.id;
    EXPECT_EQ(info.getResolvedStorageClassName(c.id), c.resolvedName) << c.id;
    EXPECT_EQ(info.getPurePackageName(c.id), c.package) << c.id;
  }
  EXPECT_EQ(info.getDecoratedPackageName("u-builtin"), "VequorBuiltin");
  // Without a dictionary nothing is found.
  EXPECT_EQ(VQCG::StorageClassInfo(nullptr).getStorageClassCategory("u-cal"), NotFound);
}

} // namespace
} // namespace test
