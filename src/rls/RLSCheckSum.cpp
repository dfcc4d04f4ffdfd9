/*
 * Digests what a library subsystem's function depends on, and separately the interface of its
 * ports, and compares the latter with the contexts in the library's store. The function's checksum
 * is written to the subsystem's compile information, where the computation for an enclosing
 * subsystem picks it up, so inner subsystems come first. The port checksum is returned and not
 * kept; the check during diagram update computes it afresh and reports when the store has no
 * matching context.
 */
#include "rls/RLSCheckSum.h"

#include "clients/shared_code/SharedCodeStore.h"
#include "common/Features.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "rls/GetCachedCode.h"
#include "rls/ReuseBlockers.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/zvbcg/ZVBCGTagHelper.h"

#include <fmt/format.h>

#include <span>

namespace VQCG::rls {
namespace {

/// They label the items in a listing, and do not enter the digest.
enum ChecksumItem {
  kStatesResetItem = 92,
  kSystemChecksumItem = 101,
  kConfigSetItem = 108,
  kTypeHeaderItem = 193,
  kDataHeaderItem = 194,
  kSignalNameItem = 199,
  kDataInitInStartItem = 200,
  kReferenceNameItem = 201,
  kNestedFunctionItem = 202,
};

// Tries the sources in turn: the link's subsystem reference, the reference block, the harness, and
// last the call graph. The first two may be empty; the harness and the call graph are asked only
// for a block without a reference of its own.
std::string referenceNameOf(const SubsystemBlock* block) {
  if (!block->getLibraryLink().subsystemReference.empty())
    return block->getLibraryLink().subsystemReference;
  if (!block->getReferenceBlock().empty())
    return block->getReferenceBlock();

  // In a harness the block without a reference must be the component under test, and the harness
  // knows which library block that stands for.
  if (const auto& harness = block->getGrBlockDiagram()->libraryCode.harness) {
    VQ_ASSERT_MSG(harness->componentUnderTest == block, "harnessMgr->isHarnessCUT(block)");
    return harness->libraryBlock;
  }
  const VqCallGraphNode* linked = RLSUtilities::getClusterContainsRLS(gcg_SubsystemNode(block));
  VQ_ASSERT_MSG(linked != nullptr, "false");
  return linked->getSubsystemBlock()->getReferenceBlock();
}

} // namespace

void computeSharedFunctionChecksum(const SubsystemBlock* block, const vqChecksumInfoValue& configSetChecksum) {
  VQ_ASSERT_MSG(block->IsReusableLibrarySS(), "ssb->IsReusableLibrarySS()");
  bdCompInfo& system = *block->GetSubsystemCompInfo();
  const std::string path = getFormattedBlockPath(block, kPathForUser | kPathWithoutHiddenLevels | kPathOnOneLine);
  vqChecksumInfoRec checksum;
  const auto add = [&](const auto& value, ChecksumItem item) { checksum.addToChecksum(value, path, item); };

  add(system.getChecksum(), kSystemChecksumItem);
  add(configSetChecksum, kConfigSetItem);
  checksum.printDescriptions = block->getPrintChecksumInfo();
  // The blocker search records headers as it goes, so a checksum taken before it could miss some
  // of these names.
  for (const std::string& header : system.getZvbCompInfo()->sharedTypeHeaderFiles)
    add(header, kTypeHeaderItem);
  for (const std::string& include : system.getZvbCompInfo()->SystemSharedDataIncludes)
    add(include, kDataHeaderItem);
  add(block->getSystemStatesReset(), kStatesResetItem);
  // The attributes of block outputs count only when the outputs are passed as a structure;
  // otherwise they leave the checksum alone.
  if (block->getGrBlockDiagram()->passesSubsystemOutputsAsStructure())
    vqcomp::addBlockOutputAttributesToChecksum(block, checksum);

  // Renaming a signal from "speed" to "rate" changes the checksum, while a label of nothing but
  // spaces counts as no label.
  for (const VQBlock* inner : block->get_subsystem_graph()->compiledBlocks())
    for (const vqPort* output : inner->outputPorts())
      if (!vqsvIsWhitespaceString(output->getLabel()))
        add(vq::toUtf16(output->getLabel()), kSignalNameItem);
  add(ZVBCGTagHelper::DataInitInStart(block), kDataInitInStartItem);

  // Through this loop a change in a nested library function also changes the checksum of the
  // function around it. Other children are skipped here. The checksum is read from the child's
  // first instance, and one not yet computed fails the assertion.
  for (const VqCallGraphNode* child : system.getChildCallGraph()->getChildren()) {
    if (!child->getSubsystemBlock()->getCompiledReusableLibrarySS())
      continue;
    const auto& nested = child->getFirstInstance()->getCompInfo()->getSharedFcnChecksum();
    VQ_ASSERT(nested.has_value());
    add(*nested, kNestedFunctionItem);
  }
  add(vq::toUtf16(referenceNameOf(block)), kReferenceNameItem);

  // Stored before the message is printed, because the message reads it back from the compile
  // information.
  system.setSharedFcnChecksum(checksum.getValueAndReset());
  if (block->getPrintChecksumInfo())
    vq::console() +=
        fmt::format("Shared Function checksum for system '{}': {}\n", path, system.getSharedFcnChecksum()->toHex());
}

// Inputs go in before outputs, and each port adds its three attributes in the order listed: two
// inputs and one output make nine additions. Port names are not among them, so renaming a port
// keeps the checksum.
vqChecksumValue computePortInterfaceChecksum(const SubsystemBlock* block) {
  constexpr std::string_view kAttributes[] = {"CompiledPortComplexSignal", "CompiledPortAliasedThruDataType",
                                              "CompiledPortDimensions"};
  vqChecksumInfoRec checksum;
  for (const std::span<vqPort* const> ports : {block->inputPorts(), block->outputPorts()})
    for (const vqPort* port : ports)
      for (const std::string_view attribute : kAttributes)
        vqcomp::addObjectParamToSCS(attribute, port, checksum);
  return checksum.getValueAndReset();
}

void verifyRLSChecksum(const SubsystemBlock* block, const checksum::BdChecksumFlags& flags) {
  VQ_ASSERT_MSG(block != nullptr, "ssBlock");
  const VQRootBD* bd = block->getGrBlockDiagram();
  // A run for reuse alone is checked only for compiled library subsystems; a run that also
  // generates code is not held to that.
  const bool isOnlyForReuse = flags.isForCodeReuse && !flags.isForCodeGen;
  if (VQHOOK_MatchRLSChecksumForUpdateDiagram.value() != 1 ||
      (isOnlyForReuse && !block->getCompiledReusableLibrarySS()) || !bd->getIsKVTTarget() ||
      block->getLibraryLink().isFromComponentContext || !VQFEAT_LibraryBasedCodeGen.isOn() ||
      !RLSUtilities::getHasAttachedContextsOnLinkedBlock(block) ||
      bd->libraryCode.unmatchedInterface == DiagnosticLevel::None)
    return;

  // A missing store is passed over in silence, as is a matching context. Only a store that opens
  // and lacks this interface leads to a report.
  const SCM::SharedCodeStore* store = GetCachedCode(block).openStore();
  if (store && !store->findContextForPortInterface(computePortInterfaceChecksum(block)))
    reportAtLevel(
        bd->libraryCode.unmatchedInterface,
        vqsvCreateDiagnostic(Vequor::librarycodegen::InterfaceMismatchUpdateDiagram(formatBlockerPath(block))));
}

} // namespace VQCG::rls
