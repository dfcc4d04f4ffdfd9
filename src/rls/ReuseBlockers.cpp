/*
 * Turns the reason for a blocker into message text or a diagnostic, and sets the path format for
 * naming blocks.
 */
#include "rls/ReuseBlockers.h"

#include "engine/blocks/BlockPaths.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"

namespace VQCG::rls {
namespace {

resource_core::BaseMsgID messageOf(ReuseBlockerReason reason) {
  // The cases come from the same list as the enumerators, so a new entry there compiles only with
  // a reuseBlockers message of the same key.
  switch (reason) {
#define VQ_REUSE_BLOCKER(key, number)                                                                                  \
  case ReuseBlockerReason::key:                                                                                        \
    return Vequor::reuseBlockers::key();
#include "rls/ReuseBlockers.def"
#undef VQ_REUSE_BLOCKER
  }
  VQ_UNREACHABLE("unknown reuse blocker");
}

} // namespace

// The path is formatted at once and kept as text, so the record does not depend on the block
// afterwards.
BlockerInfo::BlockerInfo(const VQBlock* block, ReuseBlockerReason reason)
    : blockPath(formatBlockerPath(block)), reason(reason) {}

std::string formatBlockerPath(const VQBlock* block) {
  return getFormattedBlockPath(block, kPathWithoutHiddenLevels);
}

std::string getReuseBlockerString(const BlockerInfo& blocker) {
  return messageOf(blocker.reason).text();
}

vqsvDiagnosticImpl* createReuseBlockerDiagnostic(const BlockerInfo& blocker) {
  return vqsvCreateDiagnostic(messageOf(blocker.reason));
}

} // namespace VQCG::rls
