// The compile-statistics stage of a pass.
#pragma once

#include "engine/diagram/VQCompBD.h"
#include "support/CompileStats.h"

namespace VQCG {

/// Keeps a stage open until it goes, be that through an exception.
class CompileStatsScope {
public:
  CompileStatsScope(const VQRootBD* root, std::string_view stage) : root_(root), stage_(stage) {
    CollectCompileStats(kGroup, root_, stage_, /*start=*/true);
  }
  ~CompileStatsScope() { CollectCompileStats(kGroup, root_, stage_, /*start=*/false); }
  CompileStatsScope(const CompileStatsScope&) = delete;
  CompileStatsScope& operator=(const CompileStatsScope&) = delete;

private:
  static constexpr std::string_view kGroup = "Vequor Compile";

  const VQRootBD* root_;
  std::string_view stage_;
};

template <class Pass>
void runInStage(const VQCompBD* cbd, std::string_view stage, Pass&& pass) {
  const CompileStatsScope scope(cbd->getRootBD(), stage);
  pass();
}

} // namespace VQCG
