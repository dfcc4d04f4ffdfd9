// Chooses for each system whether its code is inlined, a function of its own, or a reusable function.

#include "VQCG/call_graph/VQCGCallGraphUtils.h"
#include "common/Features.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ForEach.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

#include <boost/range/adaptor/reversed.hpp>

#include <unordered_set>

namespace {

constexpr UserZVBSysCode kAuto = USER_ZVBSYSCODE_AUTO;
constexpr UserZVBSysCode kInline = USER_ZVBSYSCODE_INLINE;
constexpr UserZVBSysCode kFunction = USER_ZVBSYSCODE_NONREUSED_FCN;
constexpr UserZVBSysCode kReusable = USER_ZVBSYSCODE_REUSED_FCN;

/// A system is cheap below the first, and big above the second.
constexpr std::uint64_t kCheapCost = 2;
constexpr std::uint64_t kBigCost = 500;

// Gives rough weights for comparing systems: an inport, three gains and a direct lookup add up to
// 0 + 3 + 100 = 103. A type not named here counts as 10.
std::uint64_t costOfBlock(const VQBlock* block) {
  switch (block->getBlockType()) {
  case VQ_DATA_STORE_MEMORY_BLOCK:
  case VQ_DATA_STORE_READ_BLOCK:
  case VQ_DATA_STORE_WRITE_BLOCK:
  case VQ_FROM_BLOCK:
  case VQ_GOTO_BLOCK:
  case VQ_GROUND_BLOCK:
  case VQ_INPORT_BLOCK:
  case VQ_OUTPORT_BLOCK:
  case VQ_TERMINATOR_BLOCK: return 0;
  case VQ_CONCATENATE_BLOCK:
  case VQ_CONSTANT_BLOCK:
  case VQ_DEMUX_BLOCK:
  case VQ_GAIN_BLOCK:
  case VQ_SIGNAL_CONVERSION_BLOCK:
  case VQ_LOGIC_BLOCK:
  case VQ_SIGNAL_SPECIFICATION_BLOCK:
  case VQ_SUM_BLOCK: return 1;
  case VQ_ALGEBRAIC_CONSTRAINT_BLOCK:
  case VQ_FCN_BLOCK:
  case VQ_KESTRUM_FCN_BLOCK:
  case VQ_KESTRUM_B_FUNCTION_BLOCK:
  case VQ_MODELREF_BLOCK:
  case VQ_OPAQUE_BLOCK:
  case VQ_B_FUNCTION_BLOCK:
  case VQ_LOOKUPND_DIRECT_BLOCK: return 100;
  default: return 10;
  }
}

std::uint64_t estimateInlineCost(const bdCompInfo* system) {
  if (const SubsystemBlock* subsystem = system->getSubsystemBlock()) {
    if (subsystem->getBlockRate()->isConstant())
      return 0;
    // A chart is set to the limit itself. Since big means above 500, a chart is never split off
    // for its size, nor does it make a big parent.
    if (BlockIsLumetra(subsystem))
      return kBigCost;
  }
  std::uint64_t cost = 0;
  for (const VQBlock* block : system->getBlocks())
    cost += costOfBlock(block);
  return cost;
}

template <class Predicate>
bool anyDestination(const VQBlock* block, Predicate holds) {
  return std::ranges::any_of(block->outputPorts(), [&](const vqPort* output) {
    return std::ranges::any_of(vqeGetActDsts(block, output->getIndex()), holds, &VqeActDst::getBlock);
  });
}

// Looks through layout blocks and no others, so an outport behind a chain of them counts as
// reached, while one behind a computing block does not. A block is queued once, which keeps the
// search finite on loops.
bool outputsReachOutport(const VQBlock* first) {
  std::unordered_set<const VQBlock*> seen{first};
  std::vector<const VQBlock*> pending{first};
  const auto isOutportElseFollow = [&](const VQBlock* reader) {
    if (reader->isMemLayoutBlk() && seen.insert(reader).second)
      pending.push_back(reader);
    return reader->getBlockType() == VQ_OUTPORT_BLOCK;
  };
  while (!pending.empty()) {
    const VQBlock* block = pending.back();
    pending.pop_back();
    if (anyDestination(block, isOutportElseFollow))
      return true;
  }
  return false;
}

bool outputsDriveVariantSource(const VQBlock* block) {
  return anyDestination(block, [](const VQBlock* reader) { return reader->getBlockType() == VQ_VARIANT_SOURCE_BLOCK; });
}

/// The block with the code of a chart that has sub-functions; null for any other subsystem.
const VQBlock* findChartWithSubFunctions(const SubsystemBlock* subsystem) {
  const VQBlock* code = BlockIsLumetra(subsystem) ? GetLumetraBFcnBlock(subsystem) : nullptr;
  return code && code->getChartFunction() && code->getChartFunction()->hasSubFunctions ? code : nullptr;
}

// False means that the sub-functions need a function around the chart, and both sets of chart
// rules then choose one. It is the answer without reusable calls, for a simulation target whose
// chart uses a global data store, and, with prototype control active, for an output returned by
// value at a root outport.
bool chartFunctionCanBeReusable(const VQBlock* code, bool fpcActive) {
  const ChartFunction& chart = *code->getChartFunction();
  if (!chart.hasReusableCalls)
    return false;
  if (code->getGrBlockDiagram()->getMdlRefTgtType() == MdlRefTgtType::Simulation && chart.usesGlobalDataStore)
    return false;
  return !fpcActive || !anyDestination(code, [](const VQBlock* reader) {
    return IS_ROOT_OUTPORT_BLOCK(reader) &&
           ZVBCGTest::getRootOutputReturnedByValue(reader->getCompBd(), reader->getPortIndex());
  });
}

bool chartHasCallableSubFunctions(const VQBlock* code) {
  return code->getChartFunction()->exportsFunctions &&
         std::ranges::count(vq::fcncall::getFunctionCatalog(code->getCompBd()).functions(), code,
                            &vq::fcncall::CompVequorFunction::getDefiningBlock) != 0;
}

void markSystemsHoldingChartFunctions(const VQCompBD* cbd) {
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    VqCallGraphNode* node = system->getChildCallGraph();
    node->holdsChartFunction = std::ranges::any_of(system->getBlocks(), [](const VQBlock* block) {
      const std::optional<ChartFunction>& chart = block->getChartFunction();
      return block->getBlockType() == VQ_B_FUNCTION_BLOCK && chart && !chart->isInlined && !chart->exportsFunctions;
    });

    // A system that may be inlined takes over the flag of its children, so the list must hand out
    // children before parents. A child called several times is left out, because its own rules
    // already wrap it. The comparison depends on the order of the option values.
    if (system->getSubsystemBlock() && system->getSubsystemBlock()->getUserZVBSystemCodeOpt() <= kInline)
      node->holdsChartFunction |= std::ranges::any_of(node->getChildren(), [](const VqCallGraphNode* child) {
        return child->holdsChartFunction && !child->getSubsystemBlock()->getCalledMultipleTimes();
      });
  }
}

void setCodeOfAllInstances(VqCallGraphNode* node, ZVBSysCode code) {
  node->setZVBSystemCode(code);
  for (VqCallGraphNode* instance : node->getFurtherInstances())
    instance->setZVBSystemCode(code);
}

void markCannotBeReused(VqCallGraphNode* node) {
  node->setCannotBeReused(true);
  VQCG::propagateCannotBeReused(node);
}

std::u16string pathForMessage(const VQBlock* block) {
  return vq::toUtf16(block->getFullPath());
}

/// Takes one subsystem from the user's option to its code form.
class CodeFormChoice {
public:
  // Costs are indexed by node id, so the ids must match the positions in the system list from
  // which the costs were gathered. The parent is needed as well, so the root cannot be given to
  // this class.
  CodeFormChoice(const bdCompInfo* system, const std::vector<std::uint64_t>& costs, bool fpcActive)
      : system_(system), node_(system->getChildCallGraph()), block_(system->getSubsystemBlock()),
        cbd_(system->getCompBD()), root_(system->getRootBD()), chart_(findChartWithSubFunctions(block_)),
        option_(block_->getUserZVBSystemCodeOpt()), form_(option_), fpcActive_(fpcActive) {
    weigh(costs[node_->getId()], costs[node_->getParent()->getId()]);
  }

  [[nodiscard]] vqsvDiagnosticImpl* run() {
    // Each step may overwrite form_, so the order decides which rule wins: simulation through JIT,
    // tested late, overrides what the callers led to. Whether reuse is forbidden is looked up
    // after the first two steps, because both can forbid it.
    applyDomainRules();
    applyOptionRules();

    const bool runsInParallel = VQImplicitIterSSUtil::IsCompiledReadyForParallelExecInRapidAccel(block_);
    if (runsInParallel)
      form_ = kFunction;
    if (node_->getCannotBeReused())
      applyRulesWithoutReuse();
    else
      applyChartRulesWithReuse();

    // After the rules without reuse there is nothing left to settle here: Auto is resolved by
    // then, and an inlined system with chart functions is already wrapped.
    if (block_->getCalledMultipleTimes())
      if (vqsvDiagnosticImpl* diagnostic = applySeveralCallers())
        return diagnostic;
    if (isSimulationThroughJIT(block_))
      form_ = kFunction;

    if (!shouldInlineSystem())
      return makeFunction();
    node_->setZVBSystemCode(ZVBSYS_INLINED);
    return nullptr;
  }

private:
  std::u16string path() const { return pathForMessage(block_); }

  // Changes nothing unless the form is the named one, so replacing Auto leaves explicit choices
  // alone.
  void replace(UserZVBSysCode from, UserZVBSysCode to) {
    if (form_ == from)
      form_ = to;
  }

  void switchReusedToNonreused() {
    vq::warn(Vequor::Engine::SwitchedReusedToNonreused(path()));
    form_ = kFunction;
  }

  /// A chart's functions need a function around them, which a user who asked for inlining is told.
  void wrapChartFunctions(UserZVBSysCode form) {
    form_ = form;
    // Asks for the option and not the form, since an earlier rule may have set inlining without
    // the user's request.
    if (option_ == kInline)
      vq::warn(Vequor::Engine::LMBfcnInlinedToFunction(path(), form == kReusable ? "Reusable function" : "function"));
  }

  void weigh(std::uint64_t cost, std::uint64_t parentCost) {
    if (VQFEAT_EnhancedSubsystemInline.isOn() && root_->getIsKVTTarget() && !root_->getZVBAutosarCtrl()) {
      // Cheap means an estimate of 0 or 1 here, so a system with a single gain between its ports
      // is cheap and one with two gains is not.
      isCheap_ = cost < kCheapCost;
      // Both the system and its parent must be above 500: a system of 600 in a parent of 700 is
      // too big, but in a parent of 300 it is not.
      isTooBig_ = VQFEAT_EnhancedSubsystemOutline.isOn() && cost > kBigCost && parentCost > kBigCost &&
                  !node_->getCannotBeReused();
      return;
    }
    // This simpler measure knows two cheap cases, a constant rate and a lone constant block, and
    // leaves isTooBig_ false.
    const std::vector<VQBlock*>& blocks = system_->getBlocks();
    isCheap_ = block_->getBlockRate()->isConstant() ||
               (blocks.size() == 1 && blocks.front()->getBlockType() == VQ_CONSTANT_BLOCK);
  }

  void applyDomainRules() {
    if (system_->isNonVequorDomain() && !block_->GetIsVequorFunctionBlock()) {
      form_ = kInline;
      if (option_ == kReusable || option_ == kFunction)
        vq::warn(
            Vequor::Engine::NonVQDomainFcnForceInline(path(), option_ == kReusable ? "Reusable function" : "Function"));
    }

    const bool isAccelerated =
        root_->getRapidAcceleratorIsActive() || (root_->getMdlRefTgtType() == MdlRefTgtType::Simulation &&
                                                 root_->getMdlRefSimTgtType() == MdlRefSimTgtType::Accelerator);
    const bool isConcurrent =
        block_->IsGrConcurrentSS() && root_->getConcurrentTasks() && !isFunctionCallSubsystem(block_);
    // This case overrides whatever form was set, explicit ones included. The other branch changes
    // Reusable and Auto and leaves a chosen function or inlining as it is.
    if (block_->IsDataflowSS() && isAccelerated) {
      form_ = kInline;
      if (block_->IsMultiThreadedDataflow())
        markCannotBeReused(node_);
    } else if ((block_->IsDataflowSS() || isConcurrent) && block_->IsMultiThreadedDataflow()) {
      replace(kReusable, kFunction);
      replace(kAuto, kInline);
    }
  }

  void applyOptionRules() {
    // The mark comes from checkVariantConditionsOfCallers, so canonical inputs have to be
    // collected before the forms are chosen. Reuse is forbidden as well as the form changed, so
    // that run() takes the rules without reuse.
    if (form_ == kReusable && block_->hasInlineVariantMark()) {
      markCannotBeReused(node_);
      switchReusedToNonreused();
    }
    // inlineForWideGround is kept on the first instance, so one wide ground inlines the Auto
    // instances alike. checkWideGroundCanonicalInputs sets it and must have run by now.
    if (root_->getSystemCodeInlineAuto() || node_->getFirstInstance()->inlineForWideGround ||
        block_->getCannotBeReusedDueToResourceRW())
      replace(kAuto, kInline);

    if (cbd_->getCompIsExportFcnDiagram() && block_->getBlockRate()->isUnion() && outputsReachOutport(block_)) {
      if (form_ == kReusable)
        switchReusedToNonreused();
      replace(kAuto, kInline);
    }
  }

  void giveUpReuse() {
    form_ = kFunction;
    if (block_->getCompiledReusableLibrarySS())
      VQCG::rls::RLSUtilities::restoreSubsystemState(block_);
    // A simulation target, an accelerated build or an LVTMalloc target changes the form silently;
    // other generated code warns and records the switch on the block.
    if (cbd_->isCompiledForCodeGen() && !cbd_->compileSupportsAcceleration() &&
        root_->getMdlRefTgtType() != MdlRefTgtType::Simulation && !root_->isLVTMallocTarget()) {
      switchReusedToNonreused();
      block_->setSwitchedToNonreused(true);
    }
  }

  void applyRulesWithoutReuse() {
    if (form_ == kReusable)
      giveUpReuse();
    if (isCalledAndForcedNonInline())
      form_ = kFunction;

    if (block_->getCalledMultipleTimes()) {
      // Reuse is forbidden, so Auto ends as a plain function where applySeveralCallers would
      // choose a reusable one. A cheap system without chart functions is inlined in both places.
      replace(kAuto, isCheap_ && !node_->holdsChartFunction ? kInline : kFunction);
      if (form_ == kInline && node_->holdsChartFunction)
        wrapChartFunctions(kFunction);
    }

    if (!chart_ || chartFunctionCanBeReusable(chart_, fpcActive_))
      return;
    // As a C++ member function the wrapper takes the reusable form, otherwise it is a plain
    // function. A user who asked for the other kind is warned below; one who asked for inlining
    // has been warned by this call.
    wrapChartFunctions(root_->getGenNonReusedFcnAsCppMemFcn() ? kReusable : kFunction);
    if (form_ == kReusable && option_ == kFunction)
      vq::warn(Vequor::Engine::LMBfcnFunctionToReusableFunctionCPP(path()));
    if (form_ == kFunction && option_ == kReusable)
      vq::warn(Vequor::Engine::LMBfcnReusableToFunction(path()));
  }

  void applyChartRulesWithReuse() {
    if (BlockIsLumetra(block_) && !SysRemovedByEngin(block_))
      VQ_ASSERT_MSG(option_ != kFunction, "ss->getUserZVBSystemCodeOpt() != USER_ZVBSYSCODE_NONREUSED_FCN");
    if (!chart_)
      return;

    // The form can become Reusable even for a user who asked for inlining, and without a warning
    // here: demoteLoneChart can still turn it into a plain function, and its warning names the
    // final form.
    const SubsystemBlock* parent = block_->getNonVirtualParent();
    const bool isInRateGroupedFunction =
        parent && parent->GetIsVequorFunctionBlock() && parent->getVequorFunctionSubsystemIsRateGrouped();
    if (!chartFunctionCanBeReusable(chart_, fpcActive_) || node_->isOrHasInstanceInsideForEachSS() ||
        (chart_->getChartFunction()->exportsFunctions && isInRateGroupedFunction))
      form_ = kReusable;
  }

  [[nodiscard]] vqsvDiagnosticImpl* applySeveralCallers() {
    if (form_ == kInline && node_->holdsChartFunction)
      wrapChartFunctions(kReusable);
    if (form_ != kAuto)
      return nullptr;

    form_ = isCheap_ && !node_->holdsChartFunction ? kInline : kReusable;
    // With code variants, an Auto system marked by checkVariantConditionsOfCallers may not become
    // reusable; the diagnostic ends the whole choice.
    if (form_ == kReusable && block_->hasInlineVariantMark() && option_ == kAuto && BDConfigForCodeVariants(cbd_))
      return vqsvCreateDiagnostic(Vequor::Variants::InlineVariantFunctionCallCodeReuseOnlyInline(path()));
    return nullptr;
  }

  bool isCalledAndForcedNonInline() const { return isFunctionCallSubsystem(block_) && block_->IsForceNonInline(); }

  /// A callable function whose callers hand it arguments through its argument blocks is called as a function: no
  /// inlined copy of its blocks could take them.
  bool takesArgumentsOfCallers() const {
    const vqGraph& graph = *block_->get_subsystem_graph();
    return block_->GetIsVequorFunctionBlock() && (!graph.arginBlocks().empty() || !graph.argoutBlocks().empty());
  }

  bool formAllowsInlining() const {
    if (takesArgumentsOfCallers())
      return false;
    // For a further instance, neither size nor the number of copies is weighed, as the first
    // instance settles those for the others.
    if (node_->isFurtherInstance())
      return form_ == kInline || (form_ == kAuto && isCheap_);
    // An Auto system is kept out of line if it has further instances or is too big, unless it is
    // cheap: a single instance with a cost of 40 is inlined, while two such instances are handed
    // to makeFunction.
    const bool isWorthAFunction = (!node_->getFurtherInstances().empty() || isTooBig_) && !isCheap_;
    return (form_ == kInline || (form_ == kAuto && !isWorthAFunction)) && !isCalledAndForcedNonInline();
  }

  bool shouldInlineSystem() {
    bool inlines = formAllowsInlining();
    if ((chart_ && chartHasCallableSubFunctions(chart_)) || block_->isHiddenVequorFunctionBlockForReset()) {
      form_ = kFunction;
      inlines = false;
    }
    // Comes after the forced functions, so a synthesized reset function counts as inlined even if
    // a test above said no.
    inlines |= block_->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_RESET_FUNCTION;

    if (!inlines || !vqcomp::SubsystemCanIOBoundaryCheck(system_).isFcnCallSysWithMultipleTidsCalledFromChart())
      return inlines;
    // A form of inlining is left as it is. makeFunction still makes the system reusable, but from
    // the form it can tell a refused inlining from a request for reuse.
    replace(kAuto, kReusable);
    if (option_ == kInline)
      vq::warn(Vequor::Engine::FcnCallSysWithMulTidsCalledFromLMBfcn(path()));
    return false;
  }

  [[nodiscard]] vqsvDiagnosticImpl* makeFunction() {
    if (form_ == kFunction) {
      node_->setZVBSystemCode(ZVBSYS_NONREUSED_FCN);
      return checkModelAllowsNonreusedFunction();
    }
    // An Auto system with instances is settled by its first instance, for all of them.
    if (form_ == kAuto && !block_->IsForceNonInline() && node_->getNumCopies() > 1) {
      // The first instance decides once and writes the result to its copies; a further instance
      // returns with its code as it is, so that decision is not overwritten.
      if (!node_->isFurtherInstance())
        setCodeOfAllInstances(node_, areInstancesBetterInlined() ? ZVBSYS_INLINED : ZVBSYS_REUSED_FCN);
      return nullptr;
    }

    // A refused request for inlining is no request for reuse, so it may feed a variant source.
    if (form_ != kInline && !node_->isFurtherInstance() && outputsDriveVariantSource(block_))
      return vqsvCreateDiagnostic(Vequor::Variants::IVFunctionCallCodeReuseDstFcnJoin(path()));
    setCodeOfAllInstances(node_, ZVBSYS_REUSED_FCN);
    return nullptr;
  }

  bool areInstancesBetterInlined() const {
    VQ_ASSERT_MSG(!node_->getCannotBeReused(), "!cg->getCannotBeReused()");
    VQ_ASSERT_MSG(node_->getNumFcnParentSys() == 1, "cg->getNumFcnParentSys() == 1");

    // When each instance lies in another instance of one parent, sharing the parent shares them too.
    const VqCallGraphNode* parent = node_->getParent();
    // Say C1 lies in P1 and C2 in P2, two instances of one parent: C2's parent is not P1 but has
    // the same first instance, so C is inlined into the shared P. If C1 and C2 both lie in P1, the
    // test fails, and C becomes a reusable function unless another condition below holds.
    const auto liesInOtherCopyOfParent = [parent](const VqCallGraphNode* instance) {
      return instance->getParent() != parent && instance->getParent()->getFirstInstance() == parent->getFirstInstance();
    };
    // Feeding a variant source speaks for inlining here, because makeFunction refuses a requested
    // reusable function in that place.
    return std::ranges::all_of(node_->getFurtherInstances(), liesInOtherCopyOfParent) ||
           (block_->hasInlineVariantMark() && option_ == kAuto) || outputsDriveVariantSource(block_);
  }

  [[nodiscard]] vqsvDiagnosticImpl* checkModelAllowsNonreusedFunction() const {
    if (!gbd_ZVBCantSupportNonreusedSubsysInReusedModel(cbd_))
      return nullptr;
    if (root_->getIsCPPClassGenMode()) {
      if (root_->getGenNonReusedFcnAsCppMemFcn())
        return nullptr;
      return vqsvCreateDiagnostic(Vequor::Engine::SubsystemCannotBeReusableForMultiInstanceCodeCPP(path()));
    }
    if (root_->getZVBContext()->ModelUsesPluggableInterface() && !root_->isModelReferenceTarget() &&
        root_->getZVBIOPassedAs() != RootIOPassing::PartOfModelData)
      return vqsvCreateDiagnostic(
          Vequor::PluggableInterfaceConstraints::RootIOAsPartOfModelDataStructure(root_->getName()));
    return vqsvCreateDiagnostic(Vequor::Engine::SubsystemCannotBeReusableForMultiInstanceCode(path()));
  }

  const bdCompInfo* system_;
  VqCallGraphNode* node_;
  SubsystemBlock* block_;
  const VQCompBD* cbd_;
  const VQRootBD* root_;
  const VQBlock* chart_;
  // The user's request, kept unchanged so that warnings and exceptions can refer to it after form_
  // has moved on.
  const UserZVBSysCode option_;
  UserZVBSysCode form_;
  bool fpcActive_;
  bool isCheap_ = false;
  bool isTooBig_ = false;
};

/// Whether something other than the chart's own instances makes several copies of its data.
bool hasDataPerInstance(const VqCallGraphNode* chart) {
  const VQRootBD* root = chart->getRootBD();
  if (root->getZVBMultiInstanceKVTCode() || root->isLVTMallocTarget() ||
      (root->isModelReferenceTarget() && root->getModelReferenceNumInstancesAllowed() == 2))
    return true;
  // The search starts at the parent, so the chart's own reusable form does not count. Lying
  // directly in the root or in a referenced model's function adds no further copies.
  const VqCallGraphNode* function = chart->getParent()->getEnclosingReusedFcn();
  return !function->isRootNode() && !function->isModelRefNode();
}

/// A chart that was made reusable only for the sake of its sub-functions needs no more than a function.
bool demoteLoneChart(VqCallGraphNode* node, bool fpcActive) {
  const SubsystemBlock* block = node->getSubsystemBlock();
  const UserZVBSysCode option = block->getUserZVBSystemCodeOpt();
  const VQBlock* chart = findChartWithSubFunctions(block);
  // With one copy, no for-each around it and no request for reuse, the reusable form served the
  // sub-functions and may be given up.
  if (!chart || !node->isReusedFcn() || option == kReusable || node->getNumCopies() > 1 ||
      node->isOrHasInstanceInsideForEachSS() || chartFunctionCanBeReusable(chart, fpcActive))
    return false;

  const bool staysReusable = hasDataPerInstance(node);
  if (option == kInline)
    vq::warn(Vequor::Engine::LMBfcnInlinedToFunction(pathForMessage(block),
                                                     staysReusable ? "Reusable function" : "function"));
  if (!staysReusable) {
    node->setZVBSystemCode(ZVBSYS_NONREUSED_FCN);
    node->setCannotBeReused(true);
  }
  // True tells the caller that the links to common parents need updating, since a reusable
  // function has gone.
  return !staysReusable;
}

[[nodiscard]] vqsvDiagnosticImpl* checkPlaceInClass(const VqCallGraphNode* node) {
  const SubsystemBlock* block = node->getSubsystemBlock();
  const VqCallGraphNode* function = node->getEnclosingReusedFcn();
  if (function->isRootNode())
    return nullptr;

  const SubsystemBlock* reusable = function->getSubsystemBlock();
  if (const VQBlock* observed = block->getObservedMessageBlock())
    return vqsvCreateDiagnostic(
        Vequor::Message::ObserveMessageReusableSubsystemCpp(pathForMessage(observed), pathForMessage(reusable)));
  if (node->getZVBSystemCode() == ZVBSYS_NONREUSED_FCN && node->getRootBD()->getGenNonReusedFcnAsCppMemFcn() &&
      !function->isModelRefNode())
    return vqsvCreateDiagnostic(
        Vequor::Engine::SubsystemNonReusableInReusableSubsysCPP(pathForMessage(block), pathForMessage(reusable)),
        {block, reusable});
  return nullptr;
}

[[nodiscard]] vqsvDiagnosticImpl* checkForEachAllowed(const VqCallGraphNode* node) {
  const VQRootBD* root = node->getRootBD();
  const bool isMultiInstance = root->isModelReferenceTarget()
                                   ? root->getModelReferenceNumInstancesAllowed() == 2
                                   : root->getCodeInterfacePackaging() == CodeInterfacePackaging::Reusable;
  if (!VQFEAT_PluggableInterface.isOn() || VQHOOK_IgnoreICMConstraints.isOn() || !isMultiInstance ||
      !node->getCompBD()->getCompIsExportFcnDiagram() || !node->isForEach())
    return nullptr;
  return vqsvCreateDiagnostic(Vequor::PluggableInterfaceConstraints::ForEachSSInClassModel(
      root->getName(), pathForMessage(node->getSubsystemBlock())));
}

void applyTranslationMode(VqCallGraphNode* node, ExternMdlXlate mode) {
  // The modes are two values of one enumeration, so at most one test applies. Inlined systems keep
  // their form in both.
  if (mode == ExternMdlXlate::DesignVerification && node->isReusedFcn())
    node->setZVBSystemCode(ZVBSYS_NONREUSED_FCN);
  if (mode == ExternMdlXlate::PLC && !node->isInlined())
    node->setZVBSystemCode(ZVBSYS_REUSED_FCN);
}

[[nodiscard]] vqsvDiagnosticImpl* refuseWideGround(const SubsystemBlock* subsystem, const VQBlock* ground) {
  using namespace Vequor::Engine;
  const bool isClass = subsystem->getGrBlockDiagram()->getIsCPPClassGenMode();
  const std::u16string path = pathForMessage(subsystem);
  // This ground was inserted for an unconnected input, so the user has no such block to find; the
  // message names the subsystem alone.
  if (ground->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_UNCONNECTED_INPUT)
    return subsystem->CreateDiagnostic(
        (isClass ? ZVBNonReuseWideGroundCanInputUnconnCPP : ZVBNonReuseWideGroundCanInputUnconn)(path));
  return vqsvCreateDiagnostic((isClass ? ZVBNonReuseWideGroundCanInputGrndCPP
                                       : ZVBNonReuseWideGroundCanInputGrnd)(path, pathForMessage(ground)),
                              {subsystem, ground});
}

// Leaves out the last entry, so callers can use the subsystem block and the parent without a null
// check. The list has to end with the root for that.
std::span<bdCompInfo* const> subsystemsOf(const VQCompBD* cbd) {
  return std::span(vqCGSysList(cbd)).first(vqCGSysList(cbd).size() - 1);
}

} // namespace

vqsvDiagnosticImpl* VQCGCallGraphUtils::checkWideGroundCanonicalInputs() const {
  if (!fCBD->isCompiledForCodeGen())
    return nullptr;

  for (const bdCompInfo* system : subsystemsOf(fCBD)) {
    VqCallGraphNode* node = system->getChildCallGraph();
    const UserZVBSysCode option = system->getSubsystemBlock()->getUserZVBSystemCodeOpt();
    for (const compCanonicalIO::Input& input : system->getCanonicalIO()->inputs) {
      const VQBlock* source = input.source.getBlock();
      // Regions of one element do not count as wide. For wider ones an explicit request for reuse
      // ends in a diagnostic, while Auto is steered to inlining.
      if (node->isModelRefNode() || source->getBlockType() != VQ_GROUND_BLOCK || input.source.getRegionLen() <= 1)
        continue;
      if (option == kReusable)
        return refuseWideGround(system->getSubsystemBlock(), source);
      if (option == kAuto)
        node->getFirstInstance()->inlineForWideGround = true;
    }
  }
  return nullptr;
}

vqsvDiagnosticImpl* VQCGCallGraphUtils::chooseSystemCodeForms() const {
  markSystemsHoldingChartFunctions(fCBD);
  const bool fpcActive = ZVBCGTest::isModelRefFcnProtoCtrlActive(fCBD);
  // The root is included, because the cost of a system's parent is looked up too.
  std::vector<std::uint64_t> costs;
  std::ranges::transform(vqCGSysList(fCBD), std::back_inserter(costs), estimateInlineCost);

  for (const bdCompInfo* system : subsystemsOf(fCBD))
    if (vqsvDiagnosticImpl* diagnostic = CodeFormChoice(system, costs, fpcActive).run())
      return diagnostic;

  bool hasDemotedChart = false;
  // In reverse the parents come first, so a chart that asks for its enclosing reusable function
  // sees outer charts already demoted.
  for (const bdCompInfo* system : boost::adaptors::reverse(vqCGSysList(fCBD))) {
    VqCallGraphNode* node = system->getChildCallGraph();
    if (node->isRootNode())
      continue;
    hasDemotedChart |= demoteLoneChart(node, fpcActive);
    if (vqsvDiagnosticImpl* diagnostic = fBD->getIsCPPClassGenMode() ? checkPlaceInClass(node) : nullptr)
      return diagnostic;
    if (vqsvDiagnosticImpl* diagnostic = checkForEachAllowed(node))
      return diagnostic;
  }
  if (hasDemotedChart)
    updateNextPointersToCommonParents();

  // The root gets its form before the loop below, so the translation mode applies to it as well.
  fCallGraph->getRootNode()->setZVBSystemCode(ZVBSYS_REUSED_FCN);
  for (const bdCompInfo* system : vqCGSysList(fCBD))
    applyTranslationMode(system->getChildCallGraph(), fBD->getZVBExternMdlXlate());
  VQ_ASSERT(!(fBD->isModelReferenceTarget()) || fCBD->getHiddenRootSubsystem() != nullptr);
  return nullptr;
}
