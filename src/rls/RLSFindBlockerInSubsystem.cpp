// Looks for a reuse blocker in a subsystem itself, then in its blocks, then among its grounds.

#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "rls/ReuseBlockers.h"
#include "rls/SharedDataTypes.h"
#include "rls/SharedParameters.h"
#include "support/Assert.h"

namespace VQCG::rls {
namespace {

// A chart inside another chart is refused unless it is a compiled library subsystem itself.
bool isUnsharedFunctionOfChart(const SubsystemBlock* block) {
  return BlockIsLumetra(block) && BlockIsChildOfLumetraChart(block) && !block->getCompiledReusableLibrarySS();
}

bool usesContinuousTime(const SubsystemBlock* block) {
  return block->GetSubsystemCompInfo()->getTsTable().hasContinuous();
}

bool hasCodeVariants(const SubsystemBlock* block) {
  return block->IsVariantSubsystem() && block->IsVariantSubsystemConfigForCodeVariants();
}

bool isMultiRate(const SubsystemBlock* block) {
  return !IsSingleRateSystem(block->GetSubsystemCompInfo());
}

// Each input is judged at its source, the output port of the block that drives it, but against
// this subsystem. Without canonical inputs nothing blocks.
bool hasUnsharedCanonicalInput(const SubsystemBlock* block) {
  const compCanonicalIO* io = block->GetSubsystemCompInfo()->getCanonicalIO();
  return io && std::ranges::any_of(io->inputs, [block](const compCanonicalIO::Input& input) {
           return isOutputPortBlocker(input.source.getBlock(), block, input.source.getPort());
         });
}

bool hasUnsharedInitialOutput(const SubsystemBlock* block) {
  return std::ranges::any_of(block->get_subsystem_graph()->outportBlocks(), [block](const VQBlock* outport) {
    // An Outport's only parameter is its initial value.
    const vqParam* initialValue = OutportBlockHasInitialCondition(outport) ? outport->getCompRTP(0) : nullptr;
    // An Outport without an initial condition has left the pointer null and is passed over.
    return initialValue && isParamBlocker(initialValue, block);
  });
}

// Looks first at the values given at each call site, then at the types of the arguments. An
// argument of a shared type can thus still block because of a workspace parameter in one of its
// calls. The type pass also asks for headers to be recorded, and stops at the first type that is
// not shared.
bool hasUnsharedParameterArgument(const SubsystemBlock* block) {
  const bdCompInfo* system = block->GetSubsystemCompInfo();
  if (!system->canonicalPrm)
    return false;
  const std::deque<CanPrmArgDef>& arguments = system->canonicalPrm->getArgDefs();
  for (const CanPrmArgDef& argument : arguments)
    for (const AST& value : argument.callSites)
      if (workspaceParamsBlockReuse(&value, block))
        return true;
  return std::ranges::any_of(arguments, [block](const CanPrmArgDef& argument) {
    return isNonSharedDataType(block->getGrBlockDiagram()->getDataTypeTable(), block, argument.dataTypeId,
                               /*recordHeader=*/true);
  });
}

// The trigger port is tested for null before its data type is read.
bool isTriggeredByMultiWord(const SubsystemBlock* block) {
  return block->getSubsystemType() == SubsystemType::Triggered && block->getGrTriggerPort() &&
         block->getGrBlockDiagram()->isMultiWordType(block->getGrTriggerPort()->getDataType());
}

// No name and the name "Default" both mean unmapped. A group such as "MyGroup" for either of the
// two categories is enough to block.
bool hasMappedDefaultGroups(const SubsystemBlock* block) {
  const auto isMapped = [&](CodeSpecifications::ModelElementType category) {
    const std::string name = block->getCompBd()->getCoderGroupMappingInfo()->getDefaultCoderGroupName(category);
    return !name.empty() && name != "Default";
  };
  return isMapped(CodeSpecifications::ModelElementType::Internal) ||
         isMapped(CodeSpecifications::ModelElementType::GlobalDataStores);
}

// A check that holds means that reuse is blocked. The plain function pointer takes only lambdas
// without captures, so a new check must get all it needs from the block.
struct SubsystemCheck {
  ReuseBlockerReason reason;
  bool (*holds)(const SubsystemBlock*);
};

// Tried from top to bottom, and the first that holds gives the reported reason. Some checks also
// record type headers, which does not happen when an earlier one blocks.
constexpr SubsystemCheck kSubsystemChecks[] = {
    {ReuseBlockerReason::ChildofLumetraF, isUnsharedFunctionOfChart},
    {ReuseBlockerReason::VirtualBlock, [](const SubsystemBlock* block) { return block->getGrVirtualBlock(); }},
    {ReuseBlockerReason::UsesContTime, usesContinuousTime},
    {ReuseBlockerReason::InsideVariantSS, hasCodeVariants},
    {ReuseBlockerReason::NotSingleRate, isMultiRate},
    {ReuseBlockerReason::CanInputNonSharedType, hasUnsharedCanonicalInput},
    {ReuseBlockerReason::NeedsElapsedTime, [](const SubsystemBlock* block) { return block->getNeedElapseTime(); }},
    {ReuseBlockerReason::NeedsMajorMinorTimeStepGuard,
     [](const SubsystemBlock* block) { return block->needsMajorTimeStepGuard(); }},
    {ReuseBlockerReason::OutportNonScalarIC, hasUnsharedInitialOutput},
    {ReuseBlockerReason::CanPrmArgBlocker, hasUnsharedParameterArgument},
    {ReuseBlockerReason::TriggeredFedByMultiWord, isTriggeredByMultiWord},
    {ReuseBlockerReason::GrpMapped, hasMappedDefaultGroups},
};

// A single ground among the sources of any input port is enough, even when other sources are
// connected.
bool hasGroundedInput(const SubsystemBlock* block) {
  for (int port = 0; port < block->getGrNumInputPorts(); ++port)
    for (const VqeActSrc& source : vqeGetActSrcs(block, port))
      if (source.getBlock()->getBlockType() == VQ_GROUND_BLOCK)
        return true;
  return false;
}

/// A ground that is no literal is a variable of the model.
const VQBlock* findGroundTakenByAddress(const SubsystemBlock* subsystem) {
  for (const VQBlock* block : subsystem->get_subsystem_graph()->blocks()) {
    if (block->isTransformed())
      continue;
    // A virtual subsystem is entered, so a ground inside it is found from here. Any other
    // subsystem is passed over; findBlocker reaches those without library code through a search of
    // their own.
    if (block->asSubsystem() && block->getGrVirtualBlock()) {
      if (const VQBlock* ground = findGroundTakenByAddress(block->asSubsystem()))
        return ground;
    } else if (block->getBlockType() == VQ_GROUND_BLOCK) {
      // A complex ground is returned, and so is one of a multi-word type; a real one of a
      // single-word type is not.
      for (const vqPort* output : block->outputPorts())
        if (block->getGrBlockDiagram()->isMultiWordType(output->getDataType()) || output->isComplex())
          return block;
    }
  }
  return nullptr;
}

// Returns a reference into the compile information, so the same call serves to read the flag and
// to set it.
bool& zeroCrossingIncludeOf(const SubsystemBlock* block) {
  return block->GetSubsystemCompInfo()->getZvbCompInfo()->DumpZCInclude;
}

} // namespace

RLSFindBlockerInSubsystem::RLSFindBlockerInSubsystem(const SubsystemBlock* block, BlockerSearchOptions options)
    : fBlock(block), fOptions(options) {
  // This also holds for the searches that checkNestedSubsystem starts, since each constructs a new
  // object.
  VQ_ASSERT(!gcg_SubsystemNode(block)->getAlreadyInReusableLibrary());
}

// The subsystem's own properties come first, so the blocks are not visited when one of those
// already blocks. Zero-crossing needs are noted during the walk, and those noted before a blocker
// turns up are not taken back.
std::optional<BlockerInfo> RLSFindBlockerInSubsystem::findBlocker() const {
  for (const auto& [reason, holds] : kSubsystemChecks)
    if (holds(fBlock))
      return BlockerInfo(fBlock, reason);
  recordZeroCrossingInclude(fBlock);

  for (const VQBlock* block : fBlock->get_subsystem_graph()->compiledBlocks()) {
    recordZeroCrossingInclude(block);
    const SubsystemBlock* nested = block->asSubsystem();
    if (auto blocker =
            nested ? checkNestedSubsystem(nested) : RLSFindBlockerInBlock(block, fBlock, fOptions).findBlocker())
      return blocker;
    // Carries the need outwards. If C lies in B and B in A, a block in C that needs the
    // definitions marks C, then B, then A. This relies on the inner search having finished first.
    if (nested && zeroCrossingIncludeOf(nested))
      zeroCrossingIncludeOf(fBlock) = true;
  }

  // This walk goes over all blocks of the graph, not just the compiled ones that the loop above
  // visits.
  if (const VQBlock* ground = findGroundTakenByAddress(fBlock))
    return BlockerInfo(ground, ReuseBlockerReason::GroundTakenByAddress);
  return std::nullopt;
}

std::optional<BlockerInfo> RLSFindBlockerInSubsystem::checkNestedSubsystem(const SubsystemBlock* nested) const {
  const ZVBSysCode code = gcg_SubsystemNode(nested)->getZVBSystemCode();
  // A function that is not reused blocks even when it is a library subsystem; a reused one blocks
  // only when it is not. With any other system code, a subsystem outside a library is searched
  // with the same options, and its blocker is passed on as it is, naming the inner block.
  if (code == ZVBSYS_NONREUSED_FCN || (code == ZVBSYS_REUSED_FCN && !nested->IsReusableLibrarySS()))
    return BlockerInfo(nested, ReuseBlockerReason::NestedSSNotRLS);
  if (!nested->IsReusableLibrarySS())
    return RLSFindBlockerInSubsystem(nested, fOptions).findBlocker();

  // A nested library subsystem has been searched on its own.
  if (hasGroundedInput(nested))
    return BlockerInfo(nested, ReuseBlockerReason::NestedSSDisconnectedPort);
  return std::nullopt;
}

// Sets the flag and never clears it, so one block with the need is enough whatever the later ones
// say. A search that does not record library information leaves it alone.
void RLSFindBlockerInSubsystem::recordZeroCrossingInclude(const VQBlock* block) const {
  if (fOptions.recordLibraryInfo && block->needsZeroCrossingDefinitions() &&
      (VQFEAT_RemoveBlkstrucFromZvbtypes.isOn() || block->getGrBlockDiagram()->getIsKVTTarget()))
    zeroCrossingIncludeOf(fBlock) = true;
}

} // namespace VQCG::rls
