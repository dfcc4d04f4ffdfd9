/*
 * Finds the fixed settings of a synthesized coder group in a constant table, by the group's key.
 * The object keeps just a pointer to its row, from which the getters answer.
 */
#include "vq_access_functions/AccessFunctionCoderGroupMappings.h"

#include "common/Features.h"
#include "support/Assert.h"

#include <algorithm>

// The table is static, so the row outlives the constructor. An unknown key leaves the pointer at
// the table's end, which the assertion catches.
AccessFunctionCoderGroupMappings::AccessFunctionCoderGroupMappings(std::string_view key) {
  using Mode = ZVB_CORE::IOAccessMode;
  using Latch = ZVB_CORE::AccessLatch;
  using enum VQCG::SynthesizedReason;
  // clang-format off
  static constexpr Row kRows[] = {
      {"_RTB", "AccessMethodForSynthesizedDataTransferGroup", "$N_rtb",
       Mode::Value, "$R$N$F$M", "$R$N$F$M", Latch::MinLatency, DataTransfer},
      {"_AFREFI", "AccessMethodFor_AFREFI", "$N_rte",
       Mode::Pointer, "$N$F$M", "$N$F$M", Latch::None, AccessFunctionImplicit},
      {"_AFREFO", "AccessMethodFor_AFREFO", "$N_rte",
       Mode::PointerPass, "Read_$N$F$M", "Write_$N$F$M", Latch::Latched, AccessFunctionExplicit},
      {"_AFSCAL", "AccessMethodFor_AFSCAL", "$N_rte",
       Mode::Value, "Read_$N$F$M", "Write_$N$F$M", Latch::None, AccessFunctionScalar},
  };
  // clang-format on
  fRow = std::ranges::find(kRows, key, &Row::key);
  VQ_ASSERT_MSG(fRow != std::end(kRows), "invalid key");
}

// The data transfer group is never imported; the others are while the feature's value is 0.
bool AccessFunctionCoderGroupMappings::isImportedScope() const {
  return fRow->reason != VQCG::SynthesizedReason::DataTransfer && VQFEAT_SupportExportedDataAccess.value() == 0;
}

std::vector<std::string> getAccessFunctionCoderGroupKeys(int featureLevel) {
  if (featureLevel < 1)
    return {};
  return {"_AFREFI", "_AFREFO", "_AFSCAL"};
}
