// The time that each stage of a build takes.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

class VQRootBD;

/// Opens (`start`) or closes a stage of the current build. Stages nest.
void CollectCompileStats(std::string_view group, const VQRootBD* root, std::string_view stage, bool start);

namespace vq {

struct CompileStage {
  std::string group;
  std::string name;
  int depth = 0;
  bool isOpen = true;
  std::chrono::steady_clock::time_point start;
  std::chrono::duration<double> elapsed{};
};

/// The stages of the current build, in the order in which they were opened.
const std::vector<CompileStage>& compileStages();

} // namespace vq
