/*
 * Times the nested stages of a build: a start appends a record and stacks its index, and the
 * matching stop unstacks it and stores the elapsed time.
 */
#include "support/CompileStats.h"

#include "support/Assert.h"
#include "support/BuildEnvironment.h"
#include "support/Sizes.h"

namespace {

struct CompileStatistics {
  std::vector<vq::CompileStage> stages;
  // Indices into `stages`, innermost last; pointers would dangle when `stages` reallocates.
  std::vector<std::size_t> open;
};

} // namespace

void CollectCompileStats(std::string_view group, const VQRootBD*, std::string_view stage, bool start) {
  auto& [stages, open] = vq::buildService<CompileStatistics>();
  const auto now = std::chrono::steady_clock::now();
  if (start) {
    // The depth is taken before the push, so an outermost stage gets 0.
    stages.push_back({.group = std::string(group), .name = std::string(stage), .depth = vq::count(open), .start = now});
    open.push_back(stages.size() - 1);
    return;
  }

  // Destructors close stages, so a mismatch must not throw.
  if (!VQ_VERIFY(!open.empty() && stages[open.back()].name == stage))
    return;
  vq::CompileStage& innermost = stages[open.back()];
  innermost.elapsed = now - innermost.start;
  innermost.isOpen = false;
  open.pop_back();
}

const std::vector<vq::CompileStage>& vq::compileStages() {
  return buildService<CompileStatistics>().stages;
}
