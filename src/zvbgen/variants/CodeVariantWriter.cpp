// The record "CodeVariants", written where the engine puts it in the record file.

#include "engine/blocks/BlockKinds.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/VariantVariable.h"
#include "engine/parameters/Workspace.h"
#include "engine/parameters/vqParam.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/Sizes.h"
#include "support/Strings.h"
#include "support/messages/Messages.h"
#include "symbolic/BlockVariants.h"
#include "vqcg_impl/records/CodeVariants.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "zvbgen/variants/ErrorCheckGroups.h"

#include <boost/algorithm/string/join.hpp>

#include <set>

namespace {

/// Collects what several steps report, keeping each diagnostic once.
void AppendDiagnosticIfAny(vqsvDiagnosticImpl*& acc, vqsvDiagnosticImpl* d) {
  if (d && vqsvGetNumItemsInDiagnostic(d) > 0 && d != acc)
    vqsvConcatenateDiagnosticsNoCheck(acc, d);
}

bool isCodeVariantSubsystem(const VQBlock* block) {
  const SubsystemBlock* ss = block->asSubsystem();
  return ss && ss->IsVariantSubsystem() && ss->IsVariantSubsystemConfigForCodeVariants();
}

/// The choices of a variant subsystem as its code has them: a Model block that runs conditionally counts through the
/// block that runs in its place.
std::vector<const VQBlock*> codeVariantChoices(const SubsystemBlock* vss) {
  std::vector<const VQBlock*> choices;
  for (const VQBlock* child : getVSSChoices(vss)) {
    const VQBlock* synthesized = child->getSynthesizedModelBlock();
    choices.push_back(synthesized ? synthesized : child);
  }
  return choices;
}

// Expects the members of the loop alone, in the order in which they lead to one another. For A ->
// B -> C -> A the list is A, B, C; the message then gets "A, B" and, apart from them, C as the
// last.
vqsvDiagnosticImpl* dependencyLoop(const std::vector<VariantControlTable::const_Iterator>& loop) {
  VQ_ASSERT_MSG(!loop.empty(), "loopObjects.size() > 0");
  const std::string& last = loop.back()->first;
  if (loop.size() == 1)
    return vqsvCreateDiagnostic(Vequor::Variants::VariantObjectDependencyLoop1Object(last));
  std::vector<std::string> others;
  for (auto object = loop.begin(); object + 1 != loop.end(); ++object)
    others.push_back((*object)->first);
  return vqsvCreateDiagnostic(
      Vequor::Variants::VariantObjectDependencyLoopNObjects(boost::algorithm::join(others, ", "), last));
}

/// A control without a value is one that a referenced model reads. Where no Model block reads it, the path is empty.
[[noreturn]] void throwUndefinedForModelReference(const VQRootBD* bd,
                                                  const std::vector<NormalVariantControlVar>& registry,
                                                  const std::string& name) {
  const auto used = std::ranges::find_if(registry, [&](const NormalVariantControlVar& variable) {
    return variable.codeCompile && variable.name == name && variable.modelBlock;
  });
  const VQBlock* blk = used == registry.end() ? nullptr : used->modelBlock;
  VQ_ASSERT(!blk || blk->getBlockType() == VQ_MODELREF_BLOCK);
  vq::throwError(Vequor::Variants::VariantControlUndefineWithNVForMdlRef(name, blk ? blk->getFullPath() : "",
                                                                         bd->getName(), bd->getName()));
}

} // namespace

// The two tables are fetched just for a diagram configured for code or startup variants. write()
// makes the same test before anything else, so the steps after it use both pointers unchecked; the
// two conditions must stay alike.
VqCodeVariantWriter::VqCodeVariantWriter(ZVBInfo* info)
    : info_(info), cbd_(info->cbd), bd_(info->cbd->getRootBD()), mgr_(getVariantCodegenMgr(info->cbd)),
      errorChecks_(std::make_unique<ErrorCheckGroupImpl>()) {
  if (mgr_->IsBDConfigForCodeVariants() || mgr_->IsBDConfigForStartupVariants()) {
    conditions_ = &mgr_->getVariantConditionTable();
    fVCtrls = &mgr_->getVariantControlTable();
  }
}

VqCodeVariantWriter::~VqCodeVariantWriter() = default;

// Null stands for success, and also for a diagram without such variants, for which no record is
// written. The steps write into the same open record, so their order is the order of the output.
vqsvDiagnosticImpl* VqCodeVariantWriter::write() {
  if (!mgr_->IsBDConfigForCodeVariants() && !mgr_->IsBDConfigForStartupVariants())
    return nullptr;
  vqs::writer::blockDiagram* writer = getRecordWriter(info_);
  writer->wrElementStart("CodeVariants");

  std::vector<const SubsystemBlock*> variantSubsystems;
  for (const VQBlock* block : cbd_->allBlocks())
    if (isCodeVariantSubsystem(block))
      variantSubsystems.push_back(block->asSubsystem());
  writer->wrIntegerParam("NumCodeVariantGroups", vq::count(variantSubsystems));
  for (const SubsystemBlock* vss : variantSubsystems) {
    const VQBlock* active = GetVSSActiveVariantBlock(vss);
    if (active && active->isTransformed())
      continue;
    WriteCodeVariantGroup(vss, codeVariantChoices(vss));
  }

  if (vqsvDiagnosticImpl* failure = WriteVariantControlDependencyOrder())
    return failure;
  if (vqsvDiagnosticImpl* failure = WriteVariantControl())
    return failure;
  // A diagram with startup variants alone gets this part just when it is a model reference target.
  // errorChecks_ is filled by WriteCodeVariantGroup above and by the two steps before
  // errorChecks_->write(); a variant point entered after that call would be absent from the
  // record.
  if (mgr_->IsBDConfigForCodeVariants() || bd_->isModelReferenceTarget()) {
    WriteTasksWithCGVCEConditions();
    WriteNonZeroVariantControlInfoForIV();
    collectVariantCondsForVariantParams();
    errorChecks_->write(writer);
    if (vqsvDiagnosticImpl* failure = WriteNormalVariantControlVars())
      return failure;
  }
  writer->wrElementEnd();
  return nullptr;
}

// Writes one ExpandedBlock per choice and, in the same pass, collects the conditions of the
// choices in point. After the loop these decide whether the subsystem goes into errorChecks_.
// Without choices nothing is written, not even an empty group.
void VqCodeVariantWriter::WriteCodeVariantGroup(const VQBlock* vss, const std::vector<const VQBlock*>& choices) {
  if (choices.empty())
    return;
  vqs::writer::blockDiagram* writer = getRecordWriter(info_);
  writer->wrElementStart("CodeVariantGroup");
  const ZVBBhmIndex bhmIdx = info_->findBhmIndex(vss);
  VQ_ASSERT(bhmIdx.blk != -1);
  writer->wrIntegerVector("NonExpandedGrSrc", bhmIdx.sys, bhmIdx.blk);
  writer->wrIntegerParam("NumExpandedBlocks", vq::count(choices));
  const bool azvc = isCodeVariantSubsystem(vss) && vss->asSubsystem()->isAZVCOn();
  writer->wrUnquotedParam("AZVCIsOn", vqs::writer::BoolToString::OneZero(azvc));

  const bool isAR = mgr_->GetIsAUTOSARVariant();
  VQ::VCService& svc = VQ::VCService::getInstance();
  // isCompleteAndExclusive() sorts point.conds as it tests them, and it runs before addBlkInfo()
  // gets them. Two subsystems whose choices have the same conditions in a different order
  // therefore fall into one group.
  VariantPointConditions point;
  for (const VQBlock* choice : choices) {
    const VQBlock* firstInstanceBlk = gcg_FirstInstanceBlock(choice);
    writer->wrElementStart("ExpandedBlock");
    VQ_ASSERT(firstInstanceBlk != nullptr);
    writer->wrIntegerVector("FirstInstanceSrcIndex", vqcomp::getSystemIndex(firstInstanceBlk),
                            vqcomp::getBlockIndex(firstInstanceBlk));
    writer->wrStringParam("BlockType", blockTypeName(firstInstanceBlk->getBlockType()));
    if (VQLangBlocksUtil::isDefaultVariant(firstInstanceBlk)) {
      point.hasDefault = true;
    } else {
      const std::string control = VQLangBlocksUtil::GetVariantControlForBlock(firstInstanceBlk);
      // Whether the choice holds at all times is decided on the plain condition, before an AUTOSAR
      // form replaces it. Such a choice is recorded as "true" and stays out of orText.
      std::string condition = svc.simplifyCExprFromMCondition(control);
      if (svc.simplifyFromCCondition(condition) == svc.getIdTRUE()) {
        point.addAlwaysTrue();
      } else {
        if (isAR) {
          const std::string printed = svc.printCExpr(svc.parseM(control));
          condition = IsStartupVariant(firstInstanceBlk) ? mgr_->GetPostBuildConditionWithARVariants(printed)
                                                         : mgr_->GetCodeCompileConditionWithARVariants(printed);
        }
        point.addCondition(condition);
      }
    }
    writer->wrElementEnd();
  }

  // A subsystem that may have no active choice needs no check of its only one.
  if (!isCompleteAndExclusive(point) && !(azvc && choices.size() == 1))
    errorChecks_->addBlkInfo(vss->getFullPath(), {.isDefault = point.hasDefault, .isAZVC = azvc}, point.conds);
  writer->wrElementEnd();
}

// Starts a depth-first walk at each control not used at startup. The starts share the walk state,
// so a control already listed as a dependency of an earlier one is not listed again. Reports are
// gathered and do not end the walk, so separate loops come out in one diagnostic.
std::vector<VqCodeVariantWriter::ControlIterator>
VqCodeVariantWriter::GetVariantObjectsInDependencyOrder(vqsvDiagnosticImpl*& diag) const {
  DependencyWalk walk;
  diag = nullptr;
  for (auto control = fVCtrls->begin(); control != fVCtrls->end(); ++control) {
    if (IsVequorVariantUsedInStartup(control))
      continue;
    vqsvDiagnosticImpl* d = nullptr;
    AppendVariantObjectToList(control, walk, d);
    AppendDiagnosticIfAny(diag, d);
  }
  // out is a member of walk, so a plain return would copy the vector.
  return std::move(walk.out);
}

// Lists a control after the ones its condition depends on: if A uses B and B uses C, the calls
// finish in the order C, B, A, and out receives them so. path and onPath hold the controls whose
// calls are still open, ordered those that are done.
void VqCodeVariantWriter::AppendVariantObjectToList(ControlIterator control, DependencyWalk& walk,
                                                    vqsvDiagnosticImpl*& diag) const {
  diag = nullptr;
  if (walk.ordered.contains(control->first))
    return;
  // A control whose expression is not in the condition table ends the descent and is not listed
  // itself.
  const VariantConditionTable::Condition* condition = conditions_->findCondition(fVCtrls->conditionMExpr(control));
  if (!condition)
    return;
  // Meeting a control whose own call is still open means a loop. The path may have a lead-in that
  // is no part of it: with the path X, A, B and A met again, find() cuts X off, and A, B are
  // reported.
  if (walk.onPath.contains(control->first)) {
    diag = dependencyLoop({std::ranges::find(walk.path, control), walk.path.end()});
    return;
  }

  walk.path.push_back(control);
  walk.onPath.insert(control->first);
  for (const std::string& name : condition->variantObjects) {
    const ControlIterator dependentSVObjectIter = fVCtrls->find(name);
    VQ_ASSERT(dependentSVObjectIter != fVCtrls->end());
    vqsvDiagnosticImpl* d = nullptr;
    AppendVariantObjectToList(dependentSVObjectIter, walk, d);
    AppendDiagnosticIfAny(diag, d);
  }
  walk.onPath.erase(control->first);
  // path has to shrink again here, or a loop found under a later sibling would be reported with
  // this control in it.
  walk.path.pop_back();
  walk.out.push_back(control);
  walk.ordered.insert(control->first);
}

vqsvDiagnosticImpl* VqCodeVariantWriter::WriteVariantControlDependencyOrder() const {
  vqsvDiagnosticImpl* acc = nullptr;
  const std::vector<ControlIterator> ordered = GetVariantObjectsInDependencyOrder(acc);
  vqs::writer::blockDiagram* writer = getRecordWriter(info_);
  // The number is written even when the list is empty. The index vector is left out then, and also
  // when a loop was found, whose diagnostic goes back to the caller.
  writer->wrIntegerParam("NumVariantObjectOrderedIndexs", vq::count(ordered));
  if (ordered.empty() || acc)
    return acc;
  vqsWriterVectorBuilder positions("VariantObjectOrderedIndexs");
  for (const ControlIterator object : ordered)
    positions.addElement(std::to_string(static_cast<unsigned>(fVCtrls->variantControlOrdinalPos(object) - 1)));
  positions.write(writer);
  return nullptr;
}

vqsvDiagnosticImpl* VqCodeVariantWriter::WriteVariantControl() const {
  vqs::writer::blockDiagram* writer = getRecordWriter(info_);
  // Starts from the full table and drops by one for each control passed over, so it ends as the
  // number of elements written: with 5 controls, 2 of them used at startup, it is 3. It is final
  // only after the loop, which is why it is written last.
  int count = fVCtrls->size();
  for (auto control = fVCtrls->begin(); control != fVCtrls->end(); ++control) {
    if (IsVequorVariantUsedInStartup(control)) {
      --count;
      continue;
    }
    // A plain control stands as its own condition. A variant object gets the C expression of its
    // condition instead, or "0" when the condition table has none for it, and counts as imported
    // just when one is found and the variants are AUTOSAR ones.
    std::string cond = control->first;
    bool imported = false;
    if (fVCtrls->isVariantObject(control)) {
      const VariantConditionTable::Condition* found = conditions_->findCondition(fVCtrls->conditionMExpr(control));
      cond = found ? found->cExpr : "0";
      imported = found && mgr_->GetIsAUTOSARVariant();
    }
    writer->wrElement("VequorVariantObject", [&] {
      writer->wrStringParam("Name", control->first);
      writer->wrStringParam("Condition", cond);
      writer->wrIntegerParam("IsImported", int{imported});
    });
  }
  writer->wrIntegerParam("NumVequorVariantObjects", count);
  return nullptr;
}

bool VqCodeVariantWriter::IsVequorVariantUsedInStartup(ControlIterator control) const {
  return mgr_->getStartupVariantControlNames().contains(control->first) ||
         fVCtrls->IsVequorVariantUsedInStartup(control);
}

// Every rate gets its element, which matches the number written first. The returns inside leave
// the lambda and not the loop: a rate without an explicit task, or whose task has no variant
// information, is written with its TID alone.
void VqCodeVariantWriter::WriteTasksWithCGVCEConditions() const {
  vqs::writer::blockDiagram* writer = getRecordWriter(info_);
  const vqexec::vqstor::table::vqRootGraphTsTable& rates = cbd_->stoService().rootTsTable();
  writer->wrIntegerParam("NumTIDsWithCGVCE", rates.getNumTs());
  for (int tid = 0; tid < rates.getNumTs(); ++tid) {
    const Rate* rate = rates.at(tid);
    writer->wrElement("TIDWithCGVCE", [&] {
      writer->wrIntegerParam("TID", tid);
      if (!rate->isBoundToExplicitTask())
        return;
      const auto* task = rate->task();
      VQ_ASSERT(task);
      const TaskVariantInfo* variantInfo = mgr_->getPropagatedCGVCEInfoForTask(task->name() + rate->clockIdentifier());
      if (!variantInfo)
        return;
      writer->wrStringParam("NetCGVCEPoundIf", vqcomp::InlineVariantUtils::fixVariantConditionForSystemConst(
                                                   cbd_, variantInfo->netCGVCEPoundIf));
      writer->wrStringParam("NetCGVCE", variantInfo->netCGVCE);
      writer->wrStringParam("EMVCE", variantInfo->emvce);
      writer->wrUnquotedParam("NetSVCE", vqs::writer::BoolToString::TrueFalse(variantInfo->netSVCE));
    });
  }
}

void VqCodeVariantWriter::WriteNonZeroVariantControlInfoForIV() {
  // write() also comes here for a model reference target that has startup variants alone, so the
  // configuration is tested again.
  if (!BDConfigForCodeVariants(cbd_))
    return;
  VQ::VCService& svc = VQ::VCService::getInstance();
  for (const VQBlock* b : cbd_->allBlocks()) {
    VQ_ASSERT(b != nullptr);
    if (!InlineVariantBlock::IsBlockInlineVariantBlock(b))
      continue;
    const InlineVariantPorts& ports = b->getInlineVariantPorts();
    if (!ports.generatePreprocessorConditionals)
      continue;

    VariantPointConditions point;
    int numFalse = 0;
    // Sorts the controls into four cases: the default, false, always true, and the rest. A false
    // control is counted but adds no condition, since its port cannot become active.
    for (const std::string& control : ports.controls) {
      if (VQ::VariantKeywords::isDefaultVariantKeyword(control)) {
        point.hasDefault = true;
        continue;
      }
      const VQ::VCSymbolicExprId parsed = svc.parseM(control);
      const std::string condition = svc.printCExpr(parsed);
      if (parsed == svc.getIdFALSE())
        ++numFalse;
      else if (svc.simplifyFromCCondition(condition) == svc.getIdTRUE())
        point.addAlwaysTrue();
      else
        point.addCondition(mgr_->GetIsAUTOSARVariant() ? mgr_->GetCodeCompileConditionWithARVariants(condition)
                                                       : condition);
    }
    const bool azvc = ports.allowZeroVariantControls;
    // The number of ports that can become active. A block with 3 ports, 2 of them with a false
    // control, has 1 left; if it also allows that no port is active, it needs no check.
    const int numPossible = InlineVariantBlock::getNumPortsForSrcOrSink(b) - numFalse;
    if (!isCompleteAndExclusive(point) && !(azvc && numPossible == 1))
      errorChecks_->addBlkInfo(b->getFullPath(), {.isDefault = point.hasDefault, .isAZVC = azvc}, point.conds);
  }
}

void VqCodeVariantWriter::collectVariantCondsForVariantParams() {
  if (VQFEAT_VariantParameters.value() < 0 || !BDConfigForCodeVariants(cbd_))
    return;
  const vqAggParamTable* table = cbd_->getParamRefTable();
  if (!table)
    return;
  VQ::VCService& svc = VQ::VCService::getInstance();
  for (const vqAggParamTableEl& element : table->table) {
    const vqParam* prm = element.paramLink;
    if (!prm || !gsp_IsVariantVariable(prm))
      continue;
    const VqVariantVariable* variable = gsp_wsPrm_VariantVariableObject(prm);
    if (!variable->isCodeCompileTime())
      continue;
    // The set holds the conditions sorted and without duplicates, so the copy serves as a group
    // key just like the sorted conditions of a block. A parameter with the same conditions as a
    // block shares its group.
    const std::set<std::string> choiceConditions = variable->getAllChoiceConditions();
    const std::vector<std::string> conds(choiceConditions.begin(), choiceConditions.end());
    const std::string negatedDefault =
        variable->hasDefaultValue() ? svc.printCExpr(svc.parseC(variable->getConditionForDefaultChoice())) : "";
    const bool complete = svc.simplifyFromCCondition(variable->computeCExprNetCGVCE()) == svc.getIdTRUE();
    if (!complete || !areVariantConditionsMutuallyExclusive(conds, negatedDefault))
      errorChecks_->addBlkInfo(gsp_name(prm), {.isDefault = variable->hasDefaultValue(), .isAZVC = false}, conds);
  }
}

vqsvDiagnosticImpl* VqCodeVariantWriter::WriteNormalVariantControlVars() const {
  const std::vector<NormalVariantControlVar>& registry = bd_->getNormalVariantControlVars();
  // The set reduces a control that is registered several times to one element and puts the names
  // in order, so the count written below matches the elements.
  std::set<std::string> names;
  for (const NormalVariantControlVar& variable : registry)
    if (variable.codeCompile)
      names.insert(variable.name);

  vqs::writer::blockDiagram* writer = getRecordWriter(info_);
  writer->wrIntegerParam("NumNormalVariantControlVars", names.size());
  for (const std::string& name : names) {
    writer->wrElementStart("NormalVariantControlVars");
    writer->wrStringParam("Name", name);
    std::string value;
    // An error thrown while the value is looked up comes back as a diagnostic. An empty value is
    // another case: throwUndefinedForModelReference() throws from here, and write() lets that
    // exception through to its caller.
    if (vqsvDiagnosticImpl* failure =
            vq::catchDiagnostic([&] { value = vqprmeng::GetInt32ValueforVariantControlExpr(bd_, name); }))
      return failure;
    writer->wrStringParam("Value", value);
    if (value.empty())
      throwUndefinedForModelReference(bd_, registry, name);
    writer->wrElementEnd();
  }
  return nullptr;
}
