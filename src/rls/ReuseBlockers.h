// What keeps a reusable library subsystem from being one shared function: anything that ties its code to one model.
#pragma once

#include "engine/Fwd.h"

namespace VQCG::rls {

enum class ReuseBlockerReason {
#define VQ_REUSE_BLOCKER(key, number) key = number,
#include "rls/ReuseBlockers.def"
#undef VQ_REUSE_BLOCKER
};

struct BlockerInfo {
  BlockerInfo(const VQBlock* block, ReuseBlockerReason reason);

  std::string blockPath;
  ReuseBlockerReason reason;
};

/// The path by which every message about library code names a block.
std::string formatBlockerPath(const VQBlock* block);
std::string getReuseBlockerString(const BlockerInfo& blocker);
[[nodiscard]] vqsvDiagnosticImpl* createReuseBlockerDiagnostic(const BlockerInfo& blocker);

struct BlockerSearchOptions {
  /// Also record what the library code will need: includes, declarations and block functions.
  bool recordLibraryInfo = true;
  bool isCodeContextBuild = false;
};

/// Searches a subsystem with everything that is inlined into it.
class RLSFindBlockerInSubsystem {
public:
  RLSFindBlockerInSubsystem(const SubsystemBlock* block, BlockerSearchOptions options);

  /// The first blocker. What was recorded on the way there stays.
  std::optional<BlockerInfo> findBlocker() const;

private:
  std::optional<BlockerInfo> checkNestedSubsystem(const SubsystemBlock* nested) const;
  void recordZeroCrossingInclude(const VQBlock* block) const;

  const SubsystemBlock* fBlock;
  BlockerSearchOptions fOptions;
};

/// Checks one block of `subsystem` that is no subsystem itself.
class RLSFindBlockerInBlock {
public:
  RLSFindBlockerInBlock(const VQBlock* block, const SubsystemBlock* subsystem, BlockerSearchOptions options)
      : fBlock(block), fSubsystem(subsystem), fOptions(options) {}

  std::optional<BlockerInfo> findBlocker() const;

private:
  using Finding = std::optional<ReuseBlockerReason>;

  Finding checkKindAndTiming() const;
  Finding checkDataStores() const;
  Finding checkBlockFunction() const;
  Finding checkDWorks() const;
  Finding checkOutputPorts() const;
  Finding checkParameters() const;
  Finding checkChartAndMessages() const;
  /// The include name of the header that declares a global data store; none if the code must declare it itself.
  std::optional<std::string> collectDeclaration(const VQBlock* store) const;

  const VQBlock* fBlock;
  const SubsystemBlock* fSubsystem;
  BlockerSearchOptions fOptions;
};

} // namespace VQCG::rls
