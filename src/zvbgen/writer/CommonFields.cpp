// The fields that the writers of all kinds of records share.

#include "vqcg_impl/records/CommonFields.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/CoderDITag.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/Sizes.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/signals/SourceSignal.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

#include <fmt/format.h>

namespace {

// Writes fields that several kinds of records have in common: the model's names, the access
// functions of a variable and its place among the variable groups. The placement functions differ
// only in how they find the call graph node, then hand it to `writeVarPlacementFields`, which
// decides what is written. Output goes to the record writer of the given `ZVBInfo`, while the
// model's context supplies groups and indices. Apart from that, the code grows a shared scratch
// buffer and finds where contiguous input elements end.
constexpr std::size_t kScratchGrowth = 512;

// Writes up to two fields. "SysCsIdx" appears only if the variable's group does not belong to the
// node's system, and "VarGroupIdx" only if `var` has a group, whatever `var2` has.
void writeVarPlacementFields(const ZVBInfo* info, const VqCallGraphNode* node, const CG::Var* var,
                             const CG::Var* var2) {
  const ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  const ZVBCG::ZVBCGVarGroup* group = var ? context->GetVarGroupForCGVar(var) : nullptr;
  if (node) {
    const int cgSysIdx = node->getSystemIdx();
    const int cgCsIdx = node->getInstanceIdx();
    // Without a group the index is -1, which differs from any system index of zero or more, so
    // "SysCsIdx" is written.
    const int varGroupSysIdx = group ? group->getSystemIdx() : -1;
    const int varGroupCsIdx = group ? group->getCallGraphInstanceIdx() : -1;
    // Within one system the group must also belong to the same instance. Leaving out "SysCsIdx"
    // relies on this, because a differing instance would otherwise go unrecorded.
    VQ_ASSERT(varGroupSysIdx != cgSysIdx || varGroupCsIdx == cgCsIdx);
    if (varGroupSysIdx != cgSysIdx)
      writer->wrIntegerVector("SysCsIdx", cgSysIdx, cgCsIdx);
  }
  if (!group)
    return;

  // Holds a pair of group index and member index per variable. Members 5 and 6 of group 2 give 2,
  // 5, 2, 6, while a null or ungrouped `var2` adds nothing.
  std::vector<int> places;
  for (const CG::Var* member : {var, var2})
    if (ZVB::isVarGroupElement(info, member))
      places.insert(places.end(),
                    {context->GetVarGroupIdxForCGVar(member), context->GetVarGroupMemberIdxForCGVar(member)});
  writer->wrIntegerVector("VarGroupIdx", places);
}

// Holds back access functions for new storage classes. The exception needs the feature to be on
// and the storage's group name to be unknown to the coder group manager.
bool suppressesAccessFunctions(const ZVBInfo* info, const ZVB_CORE::CoderDI* storage) {
  const bool isOutsideGroups =
      VQFEAT_AccessFunctionMode.isOn() &&
      !info->bd->getCGModel()->getCoderGroupManager()->getCoderDataGroup(storage->getCoderGroupName());
  return !isOutsideGroups && storage->isNewStorageClass();
}

} // namespace

void writeGrSrc(const ZVBInfo* info, const VQBlock* block) {
  // A `blk` of -1 means that the block has no index, and the field is then left out.
  if (const ZVBBhmIndex index = info->findBhmIndex(block); index.blk != -1)
    getRecordWriter(info)->wrIntegerVector("GrSrc", index.sys, index.blk);
}

void VQCG::writeCommonCompiledModelFields(const ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrStringParam("Name", info->modelName);
  writer->wrStringParam("OrigName", info->modelName);
  if (info->writeDataRefs)
    writer->wrUnquotedParam("PrmModelName", fmt::format("VQDataModelName({})", getVqBlockDiagramMangleSrc(info->bd)));
  writer->wrIntegerParam("IsPreCodeGenPhase", info->writeInfo->mIsPreCodeGenPhase);
  writer->wrStringParam("ModelReferenceTargetType", info->bd->getMdlRefTgtTypeCStr());
}

void WriteAccessFunctionInfo(const ZVBInfo* info, const CG::Var* var) {
  using namespace ZVB_CORE;
  const CoderDI* storage = CoderDITag::getCoderDI(var);
  if (!isAccessFunctionCoderDI(storage) || suppressesAccessFunctions(info, storage))
    return;

  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrUnquotedParam("UseAccessFunctions", "1");
  writer->wrUnquotedParam("AccessMode", storage->getAccessMode() == IOAccessMode::Value ? "Value" : "Reference");
  // An empty function name writes no field, so a record may carry any subset of the four
  // functions.
  const auto writeFunction = [&](std::string_view field, AccessFcnContext use, AccessFcnGranularity granularity) {
    if (const std::string name = storage->getAccessFunctionSupport()->getFunctionName(use, granularity); !name.empty())
      writer->wrUnquotedParam(field, name);
  };
  writeFunction("GetAccessFunction", AccessFcnContext::Get, AccessFcnGranularity::Whole);
  writeFunction("GetElementAccessFunction", AccessFcnContext::Get, AccessFcnGranularity::Element);
  writeFunction("SetAccessFunction", AccessFcnContext::Set, AccessFcnGranularity::Whole);
  writeFunction("SetElementAccessFunction", AccessFcnContext::Set, AccessFcnGranularity::Element);
}

// `block` may be null here. No node is then known, and only "VarGroupIdx" can be written.
void WriteVarGroupSysCsIdx(ZVBInfo* info, const VQBlock* block, CG::Var* var) {
  writeVarPlacementFields(info, block ? gcg_OwnerNode(block) : nullptr, var, /*var2=*/nullptr);
}

void WriteVarGroupSysCsIdx2(ZVBInfo* info, const VQBlock* block, CG::Var* var, CG::Var* var2) {
  writeVarPlacementFields(info, gcg_OwnerNode(block), var, var2);
}

void WriteOutputVarGroupSysCsIdx(ZVBInfo* info, const VQBlock* block, int port, CG::Var* var) {
  // The canonical owner of an output can be another node than that of the block, so it takes
  // precedence. The block's own node serves where there is none.
  const VqCallGraphNode* owner = VQCG::getCanonicalOutportOwner(block, port).node;
  writeVarPlacementFields(info, owner ? owner : gcg_OwnerNode(block), var, /*var2=*/nullptr);
}

bool ZVB::isVarGroupElement(const ZVBInfo* info, const CG::Var* var) {
  return var && info->bd->getZVBContext()->GetVarGroupForCGVar(var);
}

// Yields a name only for a variable in a group that is not packaged as a struct. A null variable,
// one without a group and a struct member all give `nullopt`.
std::optional<std::string> getVarIdentifierIfNotInStruct(const ZVBInfo* info, const CG::Var* var) {
  const ZVBCG::ZVBCGVarGroup* group = var ? info->bd->getZVBContext()->GetVarGroupForCGVar(var) : nullptr;
  return group && !group->packageAsStruct() ? std::optional(var->name()) : std::nullopt;
}

const MessageQueueSpec& getMessageQueueSpec(const VQBlock* rootInport) {
  return rootInport->getMessageQueue();
}

// Returns null on success and turns a failed allocation into a diagnostic, so callers must check
// the result before using the buffer. The buffer never shrinks here.
vqsvDiagnosticImpl* GrowDblVect(ZVBInfo* info, std::size_t n) {
  try {
    // Rounds up to a multiple of 512 that is always above `n`: 100 gives 512, while 512 gives
    // 1024. Repeated small increases thus seldom allocate.
    if (info->scratchDoubles.size() < n)
      info->scratchDoubles.resize((n / kScratchGrowth + 1) * kScratchGrowth);
    return nullptr;
  } catch (const std::bad_alloc&) {
    return vqsvCreateOutOfMemoryDiagnostic();
  }
}

// Each call builds a new cursor and scans from the first region. Code that asks for many rising
// indices saves that work by keeping one `ContiguityCursor`.
int GetIndexUntilNextDiscontiguity(const VQBlock* block, int port, int index, bool stopAtRootInport) {
  return ContiguityCursor(block, port, stopAtRootInport).endOf(index);
}

ContiguityCursor::ContiguityCursor(const VQBlock* block, int port, bool stopAtRootInport)
    : regions_(vqeGetActSrcs(block, port)), stopAtRootInport_(stopAtRootInport) {}

// Returns the last index of the region that holds `index`, which must lie between 0 and the total
// width of all regions. `start_` always equals the summed lengths of the regions before `next_`,
// so both must change together.
int ContiguityCursor::endOf(int index) {
  // A region passed for a smaller element cannot hold a larger one.
  if (index < lastIndex_)
    next_ = 0, start_ = 0;
  lastIndex_ = index;
  // With regions of 3 and 4 elements, index 4 skips the first, sets `start_` to 3 and returns 6.
  // The cursor stays on the region found, where the next equal or larger index resumes.
  for (; next_ < regions_.size(); ++next_) {
    const VqeActSrc& region = regions_[next_];
    const std::int64_t end = start_ + vq::narrowSize(region.getRegionLen());
    // The upper bound is exclusive, hence `end - 1` as the result. For a root input under
    // `stopAtRootInport_`, the index itself is returned, so every element forms a run of its own.
    if (index >= 0 && index < end)
      return stopAtRootInport_ && IS_ROOT_INPORT_BLOCK(region.getBlock()) ? index : static_cast<int>(end - 1);
    start_ = end;
  }
  VQ_UNREACHABLE("retVal >= 0");
}
