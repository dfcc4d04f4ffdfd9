// The "System" records of the record file: one for each system with code of its own, in the engine's order, and the
// code-generation model's wrapper of each.

#include "vqcg_impl/systems/SystemRecords.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/persistent/Elements.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQContext.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/rates/RateUtils.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/Strings.h"
#include "vqcg_impl/elements/VQCGSystem_Impl.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/writer/TypedValues.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbgen/systems/CodeGenWriter.h"
#include "zvbgen/systems/MemorySections.h"
#include "zvbgen/systems/MethodNames.h"
#include "zvbgen/systems/SystemRecordParts.h"
#include "zvbgen/systems/SystemSupport.h"

#include <boost/algorithm/string/join.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

using namespace VQCG;

std::string_view yesNo(bool value) {
  return vqs::writer::BoolToString::YesNo(value);
}

std::string_view oneZero(bool value) {
  return vqs::writer::BoolToString::OneZero(value);
}

/// A count of the engine's, of which all ones means unknown and the largest one means unbounded.
int narrowCount(std::int64_t count) {
  return vq::narrowSize(count);
}

/// The first node at or above a node whose code is not inlined, found once for every node that the records ask for:
/// a walk up stops at the first node that an earlier walk passed.
class NonInlinedParents {
public:
  // Climbs from the node and remembers the answer for each node passed. If C and its parent B are
  // inlined and their parent A is not, of(C) stores the result for C, B and A, and a later of(B)
  // ends at its first lookup.
  const VqCallGraphNode* of(const VqCallGraphNode* node) {
    std::vector<const VqCallGraphNode*> walked;
    const VqCallGraphNode* found = nullptr;
    for (;; node = node->getParent()) {
      if (const auto known = parents_.find(node); known != parents_.end()) {
        found = known->second;
        break;
      }
      walked.push_back(node);
      // The root test ends the climb, so getParent() is not called on the root even when the root
      // counts as inlined.
      if (node->isRootNode() || !node->isInlined()) {
        // The result is the node that the comp info holds, not the one where the climb stopped, so
        // instances that share a comp info give the same node.
        found = node->getCompInfo()->getChildCallGraph();
        break;
      }
    }
    // Runs after a cache hit as well, so nodes below a known one are stored too. The list is empty
    // when the first lookup succeeds.
    for (const VqCallGraphNode* passed : walked)
      parents_.emplace(passed, found);
    return found;
  }

private:
  // Keyed by node address and not refreshed, so the cache must not outlive the call graph or a
  // change in which nodes are inlined. Keeping it in RecordRun limits it to one run.
  std::unordered_map<const VqCallGraphNode*, const VqCallGraphNode*> parents_;
};

/// What one call of `WriteSystems` computes once for all records.
struct RecordRun {
  ZVBInfo* info;
  VQRootBD* bd;
  VQCompBD* cbd;
  vqs::writer::blockDiagram* writer;
  CGModel* cgModel;
  bool isKVT;
  bool usesAutosar;
  LegacyMemorySectionLists memorySections;
  mutable DictionaryPackages dictionaryPackages;
  std::vector<CoderDataGroup*> coderGroups;
  // Mutable because a lookup adds entries while the record writers see the run as const.
  mutable NonInlinedParents nonInlinedParents;
};

/// A matrix of int32 given row by row, written column by column.
void writeMatrix(ZVBInfo* info, std::string_view name, const std::vector<std::vector<int>>& rows, int numColumns) {
  // The number of columns is passed separately, and each row must have at least that many entries
  // because they are indexed without a check. The rows 1, 2 and 3, 4 become the sequence 1, 3, 2,
  // 4.
  const std::size_t numRows = rows.size();
  // A failure to grow is thrown here, before any part of the matrix is written.
  vq::throwIfError(GrowDblVect(info, numRows * static_cast<std::size_t>(numColumns)));
  std::vector<std::int32_t> columnMajor(numRows * static_cast<std::size_t>(numColumns));
  for (std::size_t r = 0; r < numRows; ++r)
    for (std::size_t c = 0; c < static_cast<std::size_t>(numColumns); ++c)
      columnMajor[c * numRows + r] = rows[r][c];
  deprecated::wrDataType2dMatrix(info->writeInfo, name, columnMajor.data(), nullptr, vq::narrowSize(numRows),
                                 numColumns, VQ_INT32);
}

void writeVector(ZVBInfo* info, std::string_view name, const std::vector<std::int32_t>& values) {
  deprecated::wrDataTypeVectParam(info->writeInfo, name, values.data(), nullptr, vq::count(values), VQ_INT32);
}

// Writes the contents of one System element, which WriteSystems opens and closes around it. The
// run and the wrapper are borrowed and must outlive the object.
class SystemRecordWriter {
public:
  // type_ is set from block_ and instances_ from node_, so the members have to stay declared in
  // that order. A system without a block gets type 1.
  SystemRecordWriter(const RecordRun& run, const bdCompInfo* system, VQCGSystem_Impl& wrapper)
      : run_(run), info_(run.info), writer_(*run.writer), system_(system), node_(system->getChildCallGraph()),
        block_(system->getSubsystemBlock()), type_(block_ ? static_cast<int>(block_->getSubsystemType()) : 1),
        instances_(node_->getAllInstances()), wrapper_(wrapper) {}

  // The calls follow the order of the fields in the record. Most helpers only read, but
  // writeChildSystems advances call counters and a few steps below change the model or the node,
  // so a second call for the same system would not start from the same state.
  void write(const CGModelMF0::CompiledSystem& compiled, const std::vector<const VQBlock*>& blocks) const {
    writeIdentity();
    writeUserData();
    writeFunctionForm();
    writeCallableFunctionFields();
    writeOrigin();
    writeStandalone();
    writeForEach();
    writeInlining();
    writeInstanceVectors();
    writeVarGroupIndices();
    writeRelatives();
    writeHStructChildren();
    writeCallSites();
    writeChildSystems();
    writeMemorySections();
    if (run_.usesAutosar)
      writer_.wrIntegerParam("RunnableIdx", node_->getRunnableIdx());
    // The export test is the one that writes the Exported field in writeUserData. Here the block
    // must also be a function-call subsystem before its root inputs and outputs are listed.
    if (block_ && type_ == static_cast<int>(SubsystemType::FunctionCall) && info_->exportedIdFlag &&
        isExportedFcnCallSubsystem(run_.cbd, block_, true))
      writeExportedIO(info_, block_);
    // A refused parameter argument becomes an exception here, which leaves this record and its
    // Interface element unfinished.
    vq::throwIfError(writeSystemInterface(info_, system_));
    writeVariables();
    writeTriggerAndReset();
    writeChildParameters();
    writer_.wrIntegerParam("NumZCEvents", system_->getNumZCEvents());
    writer_.wrIntegerParam("CGIRModuleIdx", node_->getModuleIdx());
    writer_.wrIntegerParam("FileNameOwnerIdx", gcg_SubsystemNode(node_->getFileNameOwner(), run_.bd)->getSystemIdx());
    // The cast is needed because writeIncludedSystems drops repeated models from the node's list,
    // so this step changes the call graph.
    if (node_->includes)
      writeIncludedSystems(info_, const_cast<VqCallGraphNode*>(node_));
    writeFileNames();
    writeLibraryFields();
    // Goes into the code-generation model and not into the record, collecting the listed systems
    // over all records of the run.
    if (block_ && block_->isListedForTemplates())
      run_.cgModel->templateListedSystems.insert(node_->getSystemIdx());
    if (block_)
      writeSystemMethodNames(info_, block_);
    VqGrClasses::GetVQContext()->ctx_WriteBlocksForSystem(info_, compiled, system_, blocks);
    writeEmptySubsystemInfo();
  }

private:
  bool isFunctionCallBlock() const { return block_ && isFunctionCallSubsystem(block_); }

  void writeIdentity() const {
    writer_.wrStringParam("Type", wrapper_.getSystemType());
    // These two fields are limited to atomic subsystems. For other types they are absent, not
    // written as no.
    if (block_ && type_ == static_cast<int>(SubsystemType::Atomic)) {
      writer_.wrUnquotedParam("CalledByBlock", yesNo(wrapper_.isCalledByBlock()));
      writer_.wrUnquotedParam("OutputCalledInUpdate", yesNo(block_->getOutputCalledInUpdate()));
    }
    if (block_ && block_->getTopAsyncSSFlag())
      writer_.wrUnquotedParam("IsTopAsyncSS", "yes");
    // A system without a block has no name to mangle. It gets the wrapper's identifier when block
    // comments are enabled, and the fixed text for the root otherwise.
    if (block_)
      WriteMangledName(info_, block_, "Name", -1, false);
    else
      writer_.wrStringParam("Name",
                            run_.bd->getZVBContext()->isBlockQIDCommentEnabled() ? wrapper_.getIdentifier() : "<Root>");
    VariantWriteSystems(info_, writer_, *system_);
    if (block_)
      writer_.wrStringParam("SysName", fmt::format("S{}", block_->getZVBid()));
    writer_.wrStringParam("Identifier", wrapper_.getIdentifier());
  }

  void writeUserData() const {
    const std::set<int>& withUserData = node_->getMethodsWithUserData();
    const std::set<int>& withCustomCode = node_->getMethodsWithCustomCode();
    if (!withUserData.empty())
      writer_.wrUnquotedParam("HasZVBUserData", "1");
    // Kinds are looked up by number, so the count must match the numbering of SystemFcnEnum. A
    // kind past the end of the loop still sets HasZVBUserData above but gets no field of its own.
    for (int kind = 0; kind < kNumRecordedMethods; ++kind) {
      const std::string_view method = ZVBCG::getSystemFcnName(static_cast<SystemFcnEnum>(kind));
      if (withUserData.contains(kind))
        writer_.wrUnquotedParam(fmt::format("{}MethodHasUserData", method), "1");
      if (withCustomCode.contains(kind))
        writer_.wrUnquotedParam(fmt::format("{}UserDataPGTInserted", method), "1");
    }
    if (block_ && info_->exportedIdFlag && isExportedFcnCallSubsystem(run_.cbd, block_, true)) {
      writer_.wrUnquotedParam("Exported", "yes");
      writer_.wrUnquotedParam("PreventComments", "yes");
    }
    if (block_ && block_->getNeedElapseTime()) {
      writer_.wrIntegerParam("ElapseTimeDataTypeId", static_cast<int>(block_->getTimeDWDtype()));
      if (block_->getMaintainElapseTime())
        writer_.wrUnquotedParam("SysMaintainElapseTime", "yes");
    }
  }

  void writeFunctionForm() const {
    const ZVBSysCode code = node_->getZVBSystemCode();
    // The block test is part of the flag, so the two uses below can dereference block_ without
    // testing it again.
    const bool isInterfaceFunction = node_->getHStructCGNode() && code == ZVBSYS_NONREUSED_FCN && block_;
    if (isInterfaceFunction && block_->getOptimizedInterface())
      writer_.wrIntegerParam("ZVBSystemCodeOptIntf", 1);
    if (isInterfaceFunction && block_->getMatchGrInterface())
      writer_.wrIntegerParam("ZVBSystemMatchGrInterface", 1);
    // Argument 0 is a valid return argument, so only a negative index means that nothing is
    // returned.
    if (const int returned = ZVBCGTest::getSubsystemReturnArgIdx(system_); returned >= 0) {
      writer_.wrIntegerParam("ZVBSystemWithReturnValue", 1);
      writer_.wrIntegerParam("ZVBSystemReturnArgIndex", returned);
    }
    writer_.wrIntegerParam("ZVBSystemCode", static_cast<int>(code));
  }

  void writeCallableFunctionFields() const {
    // Guards each use of the block below. The fields are written for other systems as well, with 0
    // or no, so the record has the same set either way.
    const bool isCallable = block_ && block_->GetIsVequorFunctionBlock();
    writer_.wrIntegerParam("IsService", isCallable ? 1 : 0);
    writer_.wrIntegerParam("IsGlobal", isCallable && block_->GetVequorFunctionSubsystemIsGlobal() ? 1 : 0);
    writer_.wrIntegerParam("IsMultiInstanceVQFcn", isCallable && GetIsMultiInstanceVequorFunctionBlock(block_) ? 1 : 0);
    writer_.wrIntegerParam("IsModelScopedVQFcn",
                           isCallable && VQLangBlocksUtil::BlockIsModelScopedVequorFunction(block_) ? 1 : 0);
    // Needs a global function whose block has a rate, and that rate must be constant. A block
    // without a rate gives no.
    const bool isConstUncalled = isCallable && block_->GetVequorFunctionSubsystemIsGlobal() && block_->getBlockRate() &&
                                 block_->getBlockRate()->isConstant();
    writer_.wrUnquotedParam("IsConstUncalledFunction", yesNo(isConstUncalled));
    writer_.wrIntegerParam("IsRateGroupedVQFcn",
                           isCallable && block_->getVequorFunctionSubsystemIsRateGrouped() ? 1 : 0);
    writer_.wrIntegerParam("IsServiceVQFcn", isCallable && block_->GetVequorFunctionIsServiceFcn() ? 1 : 0);
  }

  void writeOrigin() const {
    const bool isSynthesized = block_ && block_->getGrSynthesizedBlock();
    writer_.wrIntegerParam("Synthesized", isSynthesized ? 1 : 0);
    // Stays null for a block that was not synthesized, and then the comment name comes from the
    // block itself and OriginatorBlock is left out.
    const VQBlock* origin = isSynthesized ? block_->getGrOriginalBlock() : nullptr;
    if (!block_)
      writer_.wrStringParam("QIDCommentName", fmt::format("'{}'", wrapper_.getIdentifier()));
    else
      writeQIDCommentName(run_.bd, info_->writeInfo, origin ? origin : block_);
    if (origin) {
      const bool isLibraryOrigin =
          origin->getBlockType() == VQ_SUBSYSTEM_BLOCK && rls::RLSUtilities::getBlockIsFromRLS(origin);
      // Only a subsystem that comes from a reusable library gets the library form of the name.
      // Other originals use the plain name for mangling.
      std::string name =
          isLibraryOrigin ? getRLSParenthesesName(CGModel::getStringMap(), origin) : GetNameToMangle(origin, -1);
      // Block names may contain line breaks, and a space in their place keeps the recorded name on
      // one line.
      std::ranges::replace(name, '\n', ' ');
      writer_.wrStringParam("OriginatorBlock", name);
    }
    if (block_ ? block_->hasRegisteredTask() : false)
      writer_.wrIntegerParam("RegistersTask", 1);
    writer_.wrIntegerParam("CrossNoArgFcnBound", node_->getPathToReusedHstructCrossesNoArgFcnBound() ? 1 : 0);
    writer_.wrIntegerParam("ContainsNonreusedFcn", node_->containsNonreusedFcn() ? 1 : 0);
  }

  void writeStandalone() const {
    if (block_ && block_->getTreatAsStandalone())
      writer_.wrUnquotedParam("StandaloneSubsystem", "1");
    // A single instance outside a standalone subsystem needs no vectors. With three instances of
    // which only the second lies in system 4, LivesInStandaloneSS is 0, 1, 0 and
    // StandaloneParentSysIdx is -1, 4, -1.
    if (vq::count(instances_) > 1 || node_->getStandaloneParent()) {
      std::vector<std::int32_t> lives;
      std::vector<std::int32_t> parents;
      for (const VqCallGraphNode* instance : instances_) {
        const VqCallGraphNode* parent = instance->getStandaloneParent();
        lives.push_back(parent ? 1 : 0);
        parents.push_back(parent ? parent->getSystemIdx() : -1);
      }
      // Makes room for both vectors at once, hence twice the number of instances.
      vq::throwIfError(GrowDblVect(info_, 2 * instances_.size()));
      writeVector(info_, "LivesInStandaloneSS", lives);
      writeVector(info_, "StandaloneParentSysIdx", parents);
    }
    if (node_->isReusedFcn() && system_->areAllOutputsCanonical())
      writer_.wrUnquotedParam("AllOutputsCanonical", "1");
  }

  void writeForEach() const {
    using namespace VQImplicitIterSSUtil;
    // The block is tested before IsForEachSS, so the rest of the method can use it freely. Other
    // systems get none of these fields.
    if (!VQFEAT_ForEachSubsystem.isOn() || !block_ || !IsForEachSS(block_))
      return;
    const ForEachInfo& forEach = getForEachInfo(block_);
    writer_.wrUnquotedParam("ForEachSubsystem", "1");
    writer_.wrIntegerParam("NumImplicitIter", narrowCount(forEach.iterations));
    // The source is the iterator's DWork record for the active iteration count, so a record index
    // of 12 is written as D12. Without an iterator block the field is left out.
    if (const VQBlock* iterator = getIteratorBlock(block_))
      writer_.wrUnquotedParam(
          "IndexingSigSrc",
          fmt::format("D{}", iterator->getCompDWorkRecordIndex(VQImplicitIteratorUtil::kActiveIterCountDWorkIdx)));
    if (IsCompiledReadyForParallelExecInRapidAccel(block_)) {
      writer_.wrUnquotedParam("ParallelExecInRapidAccelSim", "1");
      writer_.wrIntegerParam("ParallelExecMode", forEach.parallelMode);
      // Parallel derivatives depend on three things: the block is ready for parallel execution,
      // the model parallelizes derivatives, and the system has a derivative method.
      if (run_.bd->ParallelizeDerivFcn() && system_->methods.derivative)
        writer_.wrUnquotedParam("ParallelExecInDerivFcn", "1");
    }
    if (CodeReuseForDiffNumIters(node_->getFirstInstance()))
      writer_.wrUnquotedParam("IISCodeReuseForDiffNumIters", "1");
    writer_.wrUnquotedParam("HasBlockRunInVequorForAccel", oneZero(forEach.runsBlocksInSimulator));
    if (!forEach.parameters.empty() &&
        (run_.cbd->compileSupportsAcceleration() || run_.bd->getRapidAcceleratorIsActive()))
      writer_.wrUnquotedParam("rtPExpanded", "1");
  }

  void writeInlining() const {
    // Only a function-call subsystem can be forced. CalledByNonInlineBfcn below is therefore 0 for
    // a block that is not forced, whatever the block itself reports.
    const bool isForcedFunction = isFunctionCallBlock() && block_->IsForceNonInline();
    writer_.wrUnquotedParam("ForceNonInline", oneZero(isForcedFunction));
    if (block_)
      writer_.wrUnquotedParam("CalledByNonInlineBfcn", oneZero(isForcedFunction && block_->getCalledByNonInlineBfcn()));
    // The call graph's index and the comp info's number come from different sources and are
    // recorded under separate names, so one must not stand in for the other.
    writer_.wrIntegerParam("SystemIdx", node_->getSystemIdx());
    writer_.wrIntegerParam("VQ_SystemIdx", system_->getSystemNumber());
    if (block_ && block_->IsCondExecSubsystem())
      writer_.wrUnquotedParam("IsCondExec", "1");
  }

  void writeInstanceVectors() const {
    if (!block_)
      return;
    std::vector<std::int32_t> descendants;
    std::vector<std::int32_t> rates;
    // Both vectors get one entry per instance in the same order, so a position means the same
    // instance in each. The block of every instance is dereferenced, which relies on all instances
    // having one when this system does.
    for (const VqCallGraphNode* instance : instances_) {
      const SubsystemBlock* block = instance->getSubsystemBlock();
      descendants.push_back(block->getDescendantSubsysNum());
      const Rate* rate = ::vqstor::BlockGetTrigSigContainerTs(block);
      // A composite rate gives the global index of its first local rate if that rate is the GCD,
      // and -5 otherwise. Any other rate gives its own index, and no rate gives -1.
      if (rate && rate->kind() == RateKind::Composite)
        rates.push_back(vqexec::vqstor::util::firstRuntimeRateInBlockIsGCD(block)
                            ? block->getGlobalRateIdxFromLocalRateIdx(0)
                            : -5);
      else
        rates.push_back(rate ? vqexec::vqstor::util::getRateIdxForRate(rate) : -1);
    }
    writeVector(info_, "DescSysIdx", descendants);
    writeVector(info_, "DescSysNonTrigTID", rates);
  }

  /// One index per instance; none when the first instance has no such group.
  template <class IndexOf>
  std::optional<std::vector<std::int32_t>> instanceIndices(IndexOf&& indexOf, bool sharesFirst) const {
    // Takes the first instance without a test, so instances_ must not be empty.
    std::vector<std::int32_t> indices{indexOf(instances_.front())};
    if (indices.front() < 0)
      return std::nullopt;
    for (std::size_t i = 1; i < instances_.size(); ++i) {
      // With sharing on, the first index is repeated without asking again, so three instances
      // whose first index is 5 give 5, 5, 5. Otherwise each instance is looked up, and the
      // assertion demands that all have the group once the first has it.
      indices.push_back(sharesFirst ? indices.front() : indexOf(instances_[i]));
      VQ_ASSERT_MSG(indices.back() >= 0, "instArray[i] >= 0");
    }
    return indices;
  }

  void writeVarGroupIndices() const {
    const ZVBCG::ZVBContext* context = run_.bd->getZVBContext();
    // With inlined parameters the instances share one parameter group, so only that kind repeats
    // the first instance's index.
    const bool parametersShared = gbd_PrmTuningMode(run_.bd) == PrmTuningMode::Inlined;
    for (int kind = 0; kind < NUM_PREDEFINED_VARGROUPS; ++kind) {
      const auto indices = instanceIndices(
          [&](const VqCallGraphNode* instance) {
            return context->getVarGroupIdx(instance, static_cast<VarGroupEnum>(kind));
          },
          kind == tParameters && parametersShared);
      if (!indices)
        continue;
      // The field is named after the category of the first instance's group, which stands for all
      // the instances in the vector.
      const ZVBCG::ZVBCGVarGroup* group = context->getVarGroup(indices->front());
      writeVector(info_, fmt::format("{}VarGroupIndex", group->getCategoryString()), *indices);
    }
    // Coder groups follow the same rule of all instances or none, but each instance is looked up
    // and no index is shared.
    for (const CoderDataGroup* group : run_.coderGroups) {
      const auto indices = instanceIndices(
          [&](const VqCallGraphNode* instance) { return context->getCoderGroupVarGroupIdx(instance, group); }, false);
      if (indices)
        writeVector(info_, fmt::format("CoderDataGroup{}VarGroupIndex", group->getName()), *indices);
    }
  }

  void writeRelatives() const {
    writer_.wrIntegerParam("HStructDeclSystemIdx", node_->getHStructCGNode()->getSystemIdx());
    writer_.wrIntegerParam("ReusedParentSystemIdx", node_->getCanIOParent()->getSystemIdx());
    // Answered from the cache of the run, so systems deep in the same branch do not repeat the
    // climb.
    writer_.wrIntegerParam("NonInlinedParentSystemIdx", run_.nonInlinedParents.of(node_)->getSystemIdx());
    writer_.wrIntegerParam("SystemNamespaceFlag", 0);
    if (VQFEAT_ForEachSubsystem.isOn() && VQImplicitIterSSUtil::IsHiddenCoreSS(block_))
      writer_.wrIntegerParam("LocalScopeDeclSystemIdx", node_->getLocalScopeOwner()->getSystemIdx());
  }

  void writeHStructChildren() const {
    int count = 0;
    // Only a node that owns its HStruct lists children. Others record a count of 0 and no matrix.
    if (node_->getHStructCGNode() == node_)
      countHStructChildSystems(node_, count);
    writer_.wrIntegerParam("NumHStructChildSystems", count);
    if (count <= 0)
      return;
    // The table is stored column by column with count entries in each of four columns. With a
    // count of 3, the child at position 1 has its values at 1, 4, 7 and 10.
    std::vector<std::int32_t> table(4 * static_cast<std::size_t>(count), 0);
    int position = 0;
    // The counting walk above has to visit the same children as this one, since its result sets
    // both the table size and the distance between columns. position ends as the number of
    // children stored.
    collectHStructChildSystems(node_, position, table, count);
    // The last one visited comes first.
    std::vector<std::vector<int>> rows;
    for (int column = position - 1; column >= 0; --column)
      rows.push_back({table[static_cast<std::size_t>(column)], table[static_cast<std::size_t>(count + column)],
                      table[static_cast<std::size_t>(2 * count + column)],
                      table[static_cast<std::size_t>(3 * count + column)]});
    writeMatrix(info_, "HStructChildSystems", rows, 4);
  }

  void writeCallSites() const {
    if (!block_)
      return;
    std::vector<std::vector<int>> calls;
    std::vector<std::vector<int>> graphCalls;
    bool differsByInstance = false;
    for (const VqCallGraphNode* instance : instances_) {
      calls.push_back({instance->getParentSystemIdx(), instance->getParentInstanceIdx(),
                       instance->getParentBlockSysIdx(), instance->getParentBlockIdx()});
      // The lists of graph call sites and instances are matched by subsystem block. An instance
      // without an entry gets -1, -1, so the rows of both matrices stay aligned.
      const auto site =
          std::ranges::find(info_->graphCallSites, instance->getSubsystemBlock(), &GraphCallSite::subsystem);
      graphCalls.push_back(site == info_->graphCallSites.end() ? std::vector<int>{-1, -1}
                                                               : std::vector<int>{site->system, site->block});
      // One instance whose tag differs from this block's is enough to set the flag, but
      // DescInCallSite below is 1 only if the function is also reused.
      differsByInstance |= instance->getSubsystemBlock()->getTag() != block_->getTag();
    }
    writeMatrix(info_, "CallSites", calls, 4);
    writeMatrix(info_, "GraphCallSites", graphCalls, 2);
    writer_.wrIntegerParam("DescInCallSite", node_->isReusedFcn() && differsByInstance ? 1 : 0);
  }

  void writeChildSystems() const {
    const auto& children = node_->getChildren();
    writer_.wrIntegerParam("NumChildSystems", vq::count(children));
    if (children.empty())
      return;
    std::vector<std::vector<int>> rows;
    for (VqCallGraphNode* child : children) {
      const SubsystemBlock* block = child->getSubsystemBlock();
      // A viewing device in simulation takes its block index from the generated-code index. Other
      // children use the index stored in the call graph.
      const int blockIdx = block && block->GetSubsystemCompInfo()->isSimViewingDevice()
                               ? ZVBCGIndex::GetZVBBlockIndex(block).blockIdx
                               : child->getParentBlockIdx();
      rows.push_back({child->getSystemIdx(), child->getCallCounter(), child->getParentBlockSysIdx(), blockIdx});
      // The counter is recorded first and advanced after, so a child at 2 is written as 2 and left
      // at 3. Children listed again later therefore get distinct numbers, and the order in which
      // systems are written matters.
      child->setCallCounter(child->getCallCounter() + 1);
    }
    // Rows are built in call order and recorded last child first.
    std::ranges::reverse(rows);
    writeMatrix(info_, "ChildSystems", rows, 4);
    if (gbd_PrmTuningMode(run_.bd) != PrmTuningMode::DialogOnly) {
      // The children are reversed like the rows, so that index r means the same child in both.
      std::vector<const VqCallGraphNode*> reversed(children.rbegin(), children.rend());
      for (std::size_t r = 0; r < rows.size(); ++r)
        if (reversed[r]->isFurtherInstance() && reversed[r]->getInstanceIdx() > 0)
          rows[r][1] = reversed[r]->getInstanceIdx();
    }
    writeMatrix(info_, "ChildPrmStructs", rows, 4);
  }

  void writeMemorySections() const {
    // Inlined systems have no function of their own to place in a section, and a system without a
    // block has no settings to read.
    if (!run_.isKVT || run_.bd->getMdlRefTgtType() == MdlRefTgtType::Simulation || !block_ ||
        node_->getZVBSystemCode() == ZVBSYS_INLINED)
      return;
    std::string package;
    const LegacyMemorySectionLists& lists = run_.memorySections;
    // The three calls or more below share one package variable, which starts empty and is read
    // once they are done.
    const auto section = [&](std::string_view field, MemorySectionGetter getter, const LegacyMemorySections& list) {
      WriteSystemMemorySection(run_.bd, info_->writeInfo, block_, field, getter, list, run_.dictionaryPackages,
                               package);
    };
    section("MemSecFuncInitTerm", getMemSecFuncInitTerm, lists.functions);
    section("MemSecFuncExecute", getMemSecFuncExecute, lists.functions);
    // Data sections are recorded for standalone subsystems only. Constants and parameters are
    // looked up in the parameter list, internal data in the signal list.
    if (block_->getTreatAsStandalone()) {
      section("MemSecDataConstants", getMemSecDataConstants, lists.parameters);
      section("MemSecDataInternal", getMemSecDataInternal, lists.signals);
      section("MemSecDataParameters", getMemSecDataParameters, lists.parameters);
    }
    if (!package.empty() && package != "--- None ---")
      writer_.wrStringParam("SubsystemMemSecPkg", package);
  }

  void writeVariables() const {
    const zvbCompInfo& data = *system_->getZvbCompInfo();
    // Applies the same rule as the argument definitions of the interface: the element is always
    // there, and a 0 inside it is left out.
    const auto range = [&](std::string_view record, const RecordRange& block) {
      writer_.wrElement(record, [&] {
        if (block.first != 0)
          writer_.wrIntegerParam("FirstLocation", block.first);
        if (block.count != 0)
          writer_.wrIntegerParam("NumFlatFields", block.count);
      });
    };
    writer_.wrElement("Variables", [&] {
      range("LocalBlockIODef", data.localBlockIO);
      range("ExternBlockIODef", data.externBlockIO);
    });
  }

  void writeTriggerAndReset() const {
    writer_.wrUnquotedParam("RunFcnCallSSInMinorStep", yesNo(block_ && block_->IsISRFcnCallSS()));
    const VQBlock* trigger = nullptr;
    // The loop does not stop at a match, so the last trigger port among the control ports is the
    // one used.
    if (block_)
      for (const VQBlock* port : block_->get_subsystem_graph()->controlPortBlocks())
        if (port->getBlockType() == VQ_TRIGGER_PORT_BLOCK)
          trigger = port;
    // The block index is recorded only for a trigger port with exactly one output. With none or
    // several, or without a trigger, it is -1.
    const int triggerIdx =
        trigger && trigger->getGrNumOutputPorts() == 1 ? ZVBCGIndex::GetZVBBlockIndex(trigger).blockIdx : -1;
    writer_.wrUnquotedParam("TriggerBlkIdx", fmt::format("{}", trigger ? triggerIdx : -1));
    writer_.wrUnquotedParam("TriggerBlkReset", fmt::format("{}", trigger && trigger->getStatesReset() ? 1 : 0));
    writer_.wrUnquotedParam("StatesCanReset", yesNo(block_ && block_->getSystemStatesReset()));
    writer_.wrUnquotedParam("GuardAgainstStateReset", yesNo(block_ && block_->getSystemGuardAgainstStateReset()));
    if (block_ && !ZVBCGTest::getSubsystemGeneratesCode(block_))
      writer_.wrStringParam("NoCode", "yes");
  }

  /// The values that the system passes to the parameter arguments of the systems that it calls.
  void writeChildParameters() const {
    // In this mode even the count is left out, as opposed to a system that passes nothing, which
    // records 0.
    if (gbd_PrmTuningMode(run_.bd) == PrmTuningMode::DialogOnly)
      return;
    // Collected first because the count has to precede the elements. The pointers refer to call
    // sites inside the children's argument lists, which must not change before the second loop.
    std::vector<const AST*> passed;
    for (const VqCallGraphNode* child : node_->getChildren())
      if (const CanonicalPrm* arguments = child->getCompInfo()->canonicalPrm)
        for (const CanPrmArgDef& argument : arguments->getArgDefs()) {
          // A negative instance index is taken as 0, so -1 and 0 both select the first call site
          // and 2 selects the third.
          const std::size_t site = static_cast<std::size_t>(std::max(child->getInstanceIdx(), 0));
          // An argument with too few call sites is skipped, so NumChildPrmArgs counts the values
          // found and may be lower than the number of arguments.
          if (site < argument.callSites.size())
            passed.push_back(&argument.callSites[site]);
        }
    writer_.wrIntegerParam("NumChildPrmArgs", vq::count(passed));
    // Built on the record's own writer, so each tree is written inside the ChildPrmArg element
    // that is open at that moment.
    CodeGenWriter astWriter(&writer_);
    for (const AST* tree : passed)
      writer_.wrElement("ChildPrmArg", [&] { vq::throwIfError(BdWriteASTInlinePrmsON(astWriter, tree)); });
  }

  void writeFileNames() const {
    if (VQFEAT_RemoveZVBRecordsMovedToCGModel.isOn())
      return;
    // Without separate file naming, all three fields repeat one name. With it, source and header
    // have their own names and SystemFileName is not written.
    if (VQFEAT_ControlSourceFileNaming.value() <= 0) {
      for (const std::string_view field : {"SystemFileName", "SystemSourceFileName", "SystemHeaderFileName"})
        writer_.wrStringParam(field, system_->fileName);
      return;
    }
    writer_.wrStringParam("SystemSourceFileName", system_->sourceFileName);
    writer_.wrStringParam("SystemHeaderFileName", system_->headerFileName);
  }

  void writeLibraryFields() const {
    if (!block_)
      return;
    if (!block_->getReferenceBlock().empty()) {
      const std::string& reference = block_->getReferenceBlock();
      // Keeps the part of the reference path before the first slash, so Lib/Filters/Low gives Lib.
      // A reference without a slash is kept whole.
      writer_.wrStringParam("LibraryName", vq::toUtf16(reference.substr(0, reference.find('/'))));
    }
    // A function block takes only the shared type headers and ends here, so the reusable library
    // fields below are not written for it.
    if (block_->GetIsVequorFunctionBlock()) {
      writeIncludedSharedDataTypes();
      return;
    }
    if (!block_->IsReusableLibrarySS())
      return;
    const zvbCompInfo& data = *system_->getZvbCompInfo();
    WriteRLSCommentName(info_, block_, "RLSCommentName");
    // The checksum is recorded only for a system that the library does not hold yet. Words 1, 2, 3
    // and 4 are written as [1U, 2U, 3U, 4U].
    if (!node_->getAlreadyInReusableLibrary()) {
      const auto& words = system_->getChecksum().words;
      writer_.wrVector("ReusableLibraryChecksum", 4,
                       fmt::format("[{}U, {}U, {}U, {}U]", words[0], words[1], words[2], words[3]));
    } else if (!VQFEAT_RemoveZVBRecordsMovedToCGModel.isOn()) {
      writer_.wrUnquotedParam("LibrarySubsystemAlreadyWritten", "1");
    }
    writeIncludedSharedDataTypes();
    if (!data.SystemSharedDataIncludes.empty())
      WriteStringSetField(&writer_, data.SystemSharedDataIncludes, "SystemSharedDataIncludes");
    writer_.wrIntegerParam("DumpZCInclude", data.DumpZCInclude ? 1 : 0);
    if (!data.DSMsThatNeedFwdDecl.empty()) {
      std::vector<std::string> indices;
      for (const int index : data.DSMsThatNeedFwdDecl)
        indices.push_back(std::to_string(index));
      writer_.wrVector("DSMsThatNeedFwdDecl", vq::count(indices), "[" + boost::algorithm::join(indices, ", ") + "]");
    }
  }

  void writeIncludedSharedDataTypes() const {
    const std::set<std::string>& types = system_->getZvbCompInfo()->sharedTypeHeaderFiles;
    if (!types.empty())
      WriteStringSetField(&writer_, types, "IncludedSharedDataTypes");
  }

  void writeEmptySubsystemInfo() const {
    // A system without an entry still gets the element, with a count of 0 and no values.
    const auto lists = std::ranges::find(info_->zvbDataLists, node_->getSystemIdx(), &SystemTemplateData::system);
    writer_.wrElement("EmptySubsysInfo", [&] {
      writer_.wrIntegerParam("NumZVBdatas", lists == info_->zvbDataLists.end() ? 0 : vq::count(lists->values));
      if (lists != info_->zvbDataLists.end())
        for (const auto& value : lists->values)
          writer_.wrListParam("ZVBdata", value.get());
    });
  }

  const RecordRun& run_;
  ZVBInfo* info_;
  vqs::writer::blockDiagram& writer_;
  const bdCompInfo* system_;
  const VqCallGraphNode* node_;
  // Null for a system without a subsystem block. The helpers either test it, return early, or
  // depend on a flag that includes the test.
  const SubsystemBlock* block_;
  int type_;
  // The first entry is the reference for the group lookups, and the per-instance vectors and
  // matrices follow this order.
  std::vector<VqCallGraphNode*> instances_;
  // Still owned by WriteSystems while the record is written, and moved into the model only
  // afterwards.
  VQCGSystem_Impl& wrapper_;
};

} // namespace

void WriteStringSetField(vqs::writer::blockDiagram* writer, const std::set<std::string>& texts,
                         std::string_view field) {
  std::vector<std::string> items;
  for (const std::string& text : texts) {
    // The length test keeps a text of one quotation mark from counting as both the opening and the
    // closing one.
    const bool isQuoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (!isQuoted) {
      items.push_back(text);
      continue;
    }
    std::string escaped;
    // The outer quotation marks are escaped along with those inside, so a header name in quotes
    // keeps them as part of the string. Texts in angle brackets or without quotes pass through
    // unchanged.
    for (const char c : text) {
      if (c == '"')
        escaped += '\\';
      escaped += c;
    }
    items.push_back(std::move(escaped));
  }
  writer->wrStringVector(field, items, vqs::writer::parameter::Type::Escaped);
}

void WriteSystems(ZVBInfo* info) {
  VQRootBD* bd = info->bd;
  VQCompBD* cbd = info->cbd;
  RecordRun run{.info = info,
                .bd = bd,
                .cbd = cbd,
                .writer = getRecordWriter(info),
                .cgModel = bd->getCGModel(),
                .isKVT = bd->getIsKVTTarget(),
                .usesAutosar = cbd->UsesAutosar(),
                .memorySections = LegacyMemorySectionLists(bd),
                .dictionaryPackages = DictionaryPackages(cbd),
                .coderGroups = recordedCoderGroups(bd),
                .nonInlinedParents = {}};
  info->requirementsInCode = bd->getReqsInCode();
  // The ids are reset before the count and the records are written, since the records refer to
  // other systems by these indices.
  ResetCallGraphIds(cbd);
  writeNumSystems(info);

  CGModel& model = *run.cgModel;
  const std::vector<VQSystem>& systems = model.getVQSystems();
  VQ_ASSERT_MSG(vq::count(systems) == model.getNumCompiledSystems(),
                "vqcgSystemsVec.size() == cgModel->getNumCompiledSystems()");
  // Counts the systems that get a record and not the entries of the list. For A, a further
  // instance of A, and B, it is 0 at A, unchanged at the instance, and 1 at B.
  std::size_t cursor = 0;
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    const VqCallGraphNode* node = system->getChildCallGraph();
    // A further instance shares the record of the first one, which lists all instances, so it is
    // passed over without moving the cursor.
    if (node->isFurtherInstance() && node->getInstanceIdx() >= 1)
      continue;
    // Both lists must hold the same systems in the same order, because the compiled system and the
    // blocks are then fetched by cursor alone.
    VQ_ASSERT_MSG(cursor < systems.size() && systems[cursor].compInfo == system,
                  "vqcgVQSystem.getCompInfo() == compInfo");
    auto wrapper = std::make_unique<VQCGSystem_Impl>(bd, system->getSubsystemBlock(), system, info, &model);
    run.writer->wrElementStart("System");
    SystemRecordWriter(run, system, *wrapper)
        .write(*model.getCompiledSystem(vq::narrowSize(cursor)), systems[cursor].blocks);
    run.writer->wrElementEnd();
    // Comes after the record because the writer uses the wrapper by reference. If writing throws,
    // the model does not receive this wrapper.
    model.addSystem(std::move(wrapper));
    ++cursor;
  }
}
