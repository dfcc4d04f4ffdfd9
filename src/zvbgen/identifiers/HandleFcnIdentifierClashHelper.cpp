// Whether a second subsystem may take a function name that the user fixed: only when both stand for one function.
#include "zvbgen/identifiers/HandleFcnIdentifierClashHelper.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/systems/SystemRecords.h"

namespace {

// A block that is no subsystem gives false. The block itself must not be null, which
// `checkSystemFcnNamedLikeModel` ensures by throwing first.
bool isCompiledReusableLibrarySS(const VQBlock* block) {
  const SubsystemBlock* subsystem = block->asSubsystem();
  return subsystem && subsystem->getCompiledReusableLibrarySS();
}

/// Null when the checksum of the shared function was never set.
const vqChecksumInfoValue* sharedFcnChecksum(const VQBlock* block) {
  // The subsystem pointer is used unchecked, so callers must have confirmed the kind of block. A
  // missing system gives null, just like an unset checksum.
  const bdCompInfo* system = block->asSubsystem()->GetSubsystemCompInfo();
  return system && system->getSharedFcnChecksum() ? &*system->getSharedFcnChecksum() : nullptr;
}

std::u16string fullPath(const VQBlock* block) {
  return vq::toUtf16(block->getFullPath());
}

} // namespace

HandleFcnIdentifierClashHelper::HandleFcnIdentifierClashHelper(const VQBlock* block1, const VQBlock* block2,
                                                               std::string modelName, std::string identifier,
                                                               bool skipSameFunctionCheck, bool exportedFunctions,
                                                               const VQCompBD* cbd)
    : block1_(block1), block2_(block2), modelName_(std::move(modelName)), identifier_(std::move(identifier)),
      skipSameFunctionCheck_(skipSameFunctionCheck), exportedFunctions_(exportedFunctions), cbd_(cbd) {
  // One block may be null and then stands for the model. With both null there would be no
  // subsystem to name in the error.
  VQ_ASSERT_MSG(block1_ != nullptr || block2_ != nullptr, "fBlock1 != nullptr || fBlock2 != nullptr");
}

// Returning normally means that the name may be shared. The order matters: the first check throws
// when a block is null, so the last one can dereference both. The skip flag turns off just the
// last check; exported functions are examined regardless.
void HandleFcnIdentifierClashHelper::reportClash() const {
  checkSystemFcnNamedLikeModel();
  checkExportedFcnClash();
  if (!skipSameFunctionCheck_)
    checkSameFunction();
}

void HandleFcnIdentifierClashHelper::checkSystemFcnNamedLikeModel() const {
  if (block1_ && block2_)
    return;
  // Exactly one block is set here, because the constructor rules out two null ones.
  const VQBlock* subsystem = block1_ ? block1_ : block2_;
  vq::throwError(Vequor::Engine::SysGenSameFcnAsMdl(fullPath(subsystem), identifier_, vq::toUtf16(modelName_)));
}

// A null block and a run without exported functions both give false before the call graph is
// asked.
bool HandleFcnIdentifierClashHelper::isExportedFcnCallSubsys(const VQBlock* block) const {
  return block && isFunctionCallSubsystem(block) && exportedFunctions_ &&
         isExportedFcnCallSubsystem(cbd_, block, /*checkTrigger=*/true);
}

void HandleFcnIdentifierClashHelper::checkExportedFcnClash() const {
  const bool isExported1 = isExportedFcnCallSubsys(block1_);
  const bool isExported2 = isExportedFcnCallSubsys(block2_);
  if (!isExported1 && !isExported2)
    return;
  // With two exported functions neither block is singled out, so the message carries the
  // identifier alone.
  if (isExported1 && isExported2)
    vq::throwError(Vequor::Engine::ZVBGenExportedIdClash1(identifier_));
  // Exactly one side is exported here. If it is `block1_`, the ordinary block is `block2_`, and
  // the diagnostic names that one and is attached to it.
  const VQBlock* ordinary = isExported1 ? block2_ : block1_;
  vqsvThrowIExceptionFromDiagnostic(
      vqsvCreateDiagnostic(Vequor::Engine::ZVBGenExportedIdClash3(identifier_, fullPath(ordinary)), {ordinary}));
}

// Checksums are compared only if both blocks are compiled reusable library subsystems. A mixed
// pair is judged by its library references.
void HandleFcnIdentifierClashHelper::checkSameFunction() const {
  if (isCompiledReusableLibrarySS(block1_) && isCompiledReusableLibrarySS(block2_))
    checkReusedLibraryFcnClash();
  else
    checkSameLibraryReference();
}

void HandleFcnIdentifierClashHelper::checkReusedLibraryFcnClash() const {
  VQ_ASSERT_MSG(isCompiledReusableLibrarySS(block1_), "fBlock1->getCompiledReusableLibrarySS()");
  VQ_ASSERT_MSG(isCompiledReusableLibrarySS(block2_), "fBlock2->getCompiledReusableLibrarySS()");
  // Equal checksums mean one shared function; an unset one proves nothing.
  const vqChecksumInfoValue* checksum1 = sharedFcnChecksum(block1_);
  const vqChecksumInfoValue* checksum2 = sharedFcnChecksum(block2_);
  // Both checksums must exist and agree in all their words; otherwise the clash is an error.
  if (checksum1 && checksum2 && checksum1->words == checksum2->words)
    return;
  vq::throwError(Vequor::Engine::ZVBReusedFcnNameClashIntraModel(fullPath(block1_), fullPath(block2_), identifier_));
}

void HandleFcnIdentifierClashHelper::checkSameLibraryReference() const {
  const std::string& reference1 = block1_->getReferenceBlock();
  const std::string& reference2 = block2_->getReferenceBlock();
  // Two blocks without a reference would compare equal as empty strings, although that says
  // nothing about a common source. The emptiness test keeps such a pair an error.
  if (!reference1.empty() && reference1 == reference2)
    return;
  vq::throwError(Vequor::Engine::MultSysGenSameFcn(fullPath(block1_), fullPath(block2_), identifier_));
}
