// The engine's side of a compile: it fires the compile events, and does its own work between them.
#include "build/Steps.h"
#include "descriptor/RuntimeEnvironment.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/events/CompileEvents.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/SystemContents.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "numeric/Environment.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/coder_groups/SynthesizedGroups.h"
#include "vqcg_impl/events/CompileListeners.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

#include <utility>

namespace host {
namespace {

// Carries one compiled diagram from parameter evaluation to the set-up for code generation, firing
// events at the listeners and doing the engine's own checks, buffer placement, checksums and data
// layout between them. registerListeners has to come first, or the events find nobody to answer;
// fireCompileEvents then runs the parts, and tearDownCompile gives up the systems' compile
// information at the end. The parts pass no values to one another: what one leaves in the diagram,
// the next finds there. Diagnostics go to vq::throwIfError, so an error ends the compile before
// the next step.
class Compile {
public:
  explicit Compile(VQCompBD* cbd) : cbd_(cbd), root_(cbd->getRootBD()) {}

  // The place of a row in the table is the place of its part in the compile. The parts can be
  // const although they change the diagram, because constness covers the two pointers and not what
  // they point to.
  void run() {
    // Each part is timed on its own, and the library's stages show beneath the part that fires them.
    constexpr std::pair<std::string_view, void (Compile::*)() const> kParts[] = {
        {"Evaluate parameters", &Compile::evaluateParameters},
        {"Finish propagation", &Compile::finishPropagation},
        {"Insert subsystem buffers", &Compile::insertSubsystemBuffers},
        {"Find system arguments", &Compile::findSystemArguments},
        {"Share system code", &Compile::shareSystemCode},
        {"Lay out data", &Compile::layOutData},
        {"Set up code generation", &Compile::setUpCodeGeneration},
    };
    for (const auto& [name, part] : kParts) {
      const TimedStep timed(name);
      (this->*part)();
    }
  }

private:
  using enum VQCGImplEvent;

  // The first cbd_ is the diagram on which the event fires, the second the event's own argument;
  // tearDownCompile, by contrast, passes the diagram once and then a system's information.
  template <VQCGImplEvent Event>
  void fire() const {
    fireCompileEvent<Event>(cbd_, cbd_);
  }

  /// For an event whose last parameter takes a diagnostic.
  template <VQCGImplEvent Event, class... Arguments>
  void fireAndCheck(Arguments&&... arguments) const {
    // Passed last and as an lvalue, so that a listener can set it. If it is still null afterwards,
    // the compile goes on.
    vqsvDiagnosticImpl* diagnostic = nullptr;
    fireCompileEvent<Event>(cbd_, std::forward<Arguments>(arguments)..., diagnostic);
    vq::throwIfError(diagnostic);
  }

  void evaluateParameters() const {
    fire<PRECOMPILE_CODE_GEN_INIT>();
    fire<REG_TAVRENCAT_GROUPS>();
    fire<CODE_GEN_PRE_EVAL_ALL_BLOCKS>();
    for (const VQBlock* block : cbd_->allBlocks()) {
      checkVariablesUsedBy(block);
      noteInstanceParametersOf(block);
    }
    // Has to follow the loop: groupModelArguments hands over modelReferenceInfo, whose
    // blockTestPoints noteInstanceParametersOf fills block by block.
    if (root_->isModelReferenceTarget())
      groupModelArguments();
    fire<CODE_GEN_POST_EVAL_ALL_BLOCKS>();
    fire<CODE_GEN_POST_EVAL_PARAMS_INIT>();
  }

  // One dialog parameter can fire several events. In `a + b`, with both names standing for
  // workspace parameters, a and b are checked separately, and an error on a ends the compile
  // before b is reached.
  void checkVariablesUsedBy(const VQBlock* block) const {
    for (const vq::Owned<vqParam>& parameter : block->parameters.dialog) {
      if (!parameter->getExpression())
        continue;
      // The event is about one workspace parameter: the term that names it, not the whole expression. A variable
      // that the build inlines stands for no parameter and is not asked about.
      forEachIdentifier(*parameter->getExpression(), [&](AST& term) {
        if (term.variable && gast_TermWSParam(&term))
          fireAndCheck<SET_CHECK_PRM_PROPS>(root_, block, &term, term.variable);
      });
    }
  }

  void noteInstanceParametersOf(const VQBlock* block) const {
    const vqid::Block& identity = block->parameters.identity;
    std::vector<std::string> names;
    for (const auto& [name, parameter] : identity.getParameter())
      names.push_back(name);
    if (names.empty())
      return;

    // Runs parallel to names and is sized beforehand, so that a listener can answer by index. With
    // names {"Bias", "Gain"} and first values {false, true}, only the qualified identifier of Gain
    // joins blockTestPoints.
    std::vector<std::pair<bool, std::string>> status(names.size());
    fireCompileEvent<UPDATE_TEST_POINTED_STATUS>(cbd_, block, block, names, status);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (status[i].first)
        cbd_->modelReferenceInfo.blockTestPoints.push_back(identity.findParameter(names[i])->qualifiedIdentifier);
  }

  void groupModelArguments() const {
    fire<ADD_CHECK_INSTP>();

    // Holds addresses of parameters that the root and the blocks own, the root's first, so those
    // identities must stay unchanged until the event returns.
    std::vector<const vqid::NamedParameter*> parameters;
    for (const vqid::NamedParameter& parameter : root_->parameters.identity.getParameter())
      parameters.push_back(&parameter);
    for (const VQBlock* block : cbd_->allBlocks())
      for (const vqid::NamedParameter& parameter : block->parameters.identity.getParameter())
        parameters.push_back(&parameter);
    std::map<std::string, std::string> groups;
    fireCompileEvent<ADD_INSTP_BLOCK_TP>(cbd_, cbd_, parameters, &cbd_->modelReferenceInfo, groups);
  }

  void finishPropagation() const {
    fire<CODE_GEN_POST_INACTIVE_VARIANTS_REMOVAL>();
    fire<VALIDATE_VQFCN>();
    fire<CODE_GEN_POST_PROPAGATION>();
    fire<VALIDATE_ROOT_IO_FOR_FPC>();
    if (root_->isModelReferenceTarget()) {
      VQModelRefRootIOCheck check(cbd_);
      fireAndCheck<VALIDATE_RETURN_BY_VALUE_OUTPORTS>(check);
    }

    // Stands before the update for function prototypes, so a class that breaks the constraints
    // ends the compile while the functions are still as they were.
    if (root_->getIsCPPClassGenMode())
      vq::throwIfError(VQCG::VqFcnUtils::checkVequorFcnConstraintsCPP(cbd_));
    vq::throwIfError(ZVBCG::UpdateVequorFunctionsForFpc(cbd_));
  }

  // A system without a subsystem block is skipped. The others get the outport event and at most
  // one more, chosen by how their code is packaged: a reused function with forEach set, or a
  // non-reused one with neither interface option, gets the outport event alone.
  void insertSubsystemBuffers() const {
    for (const bdCompInfo* system : vqCGSysList(cbd_)) {
      const SubsystemBlock* block = system->getSubsystemBlock();
      if (!block)
        continue;
      fireAndCheck<INSERT_BUF_INSIDE_SS_OUTPORTS>(system);

      const UserZVBSysCode code = block->getUserZVBSystemCodeOpt();
      if (code == USER_ZVBSYSCODE_NONREUSED_FCN && (block->getMatchGrInterface() || block->getOptimizedInterface()))
        fireAndCheck<INSERT_BUF_SS_FPC>(system);
      else if (code == USER_ZVBSYSCODE_REUSED_FCN && !block->getGrSynthesizedBlock() && !block->forEach)
        fireAndCheck<INSERT_BUF_FOR_REUSABLE_SUBSYSTEM>(system);
    }
  }

  // The IR compatibility pass has to run here, well before layOutData, where refuseBlocksOutsideIR
  // reads its verdict on each block. A simulation compile on the VM goes without the pass.
  void findSystemArguments() const {
    fire<POST_COMP_CONFIG_NONVIRTSS>();
    if (!cbd_->vmSimulationCompile())
      vq::throwIfError(vqcomp::CompZVBCGIRCompability(cbd_));
    fire<CODE_GEN_PRE_BLKIO_INDICES_SETUP>();
    fire<VALIDATE_DWORK_ATTRIB>();

    fire<CODE_GEN_POST_COMP_FULL_CANIO>();
    // A stage is set once its events have returned, so listeners of CODE_GEN_POST_COMP_FULL_CANIO
    // still see the earlier stage, while deriveSystemMethods sees this one.
    cbd_->setCompileStage(CompileStage::CanonicalIO);
    deriveSystemMethods(cbd_);
  }

  /// Only a translation for another tool leaves blocks outside the IR, and nothing after this numbers or builds them:
  /// each ends the build with the reason that the compatibility pass recorded.
  void refuseBlocksOutsideIR() const {
    if (!cbd_->isCompiledForCodeGen())
      return;
    // Gathers the complaints of all systems before anything is thrown: two blocks outside the IR
    // give one error that names both. A block without a recorded reason is reported as an
    // unsupported block type.
    vqsvDiagnosticImpl* diagnostic = nullptr;
    for (const bdCompInfo* system : vqCGSysList(cbd_))
      for (const VQBlock* block : system->getBlocks())
        if (!block->getCompCanEmitIR())
          vqsvConcatenateDiagnosticsNoCheck(
              diagnostic, vqsvCreateDiagnostic(block->getCanEmitIRReason().value_or(
                                                   Vequor::blocks::CGIRUnSupBlockType(block->getBlockTypeName())),
                                               {block}));
    vq::throwIfError(diagnostic);
  }

  // The listener writes the description into text; if it writes nothing, the checksum gets an
  // empty string for this port.
  std::string describePortForChecksum(const vqPort* port) const {
    std::string text;
    if (port->isInput())
      fireCompileEvent<COMP_INP_SIG_SRC_FOR_CHKSUM>(cbd_, port->getBlock(), port->getIndex(), text);
    else
      fireCompileEvent<COMP_OUTP_SIG_SRC_FOR_CHKSUM>(cbd_, port->getBlock(), port->getIndex(), text);
    return text;
  }

  void shareSystemCode() const {
    {
      // The inner scope stops this timer before the reuse work starts, so checksums appear on
      // their own beneath "Share system code".
      const TimedStep timed("Compute checksums");
      computeSystemChecksums(cbd_, [&](const vqPort* port) { return describePortForChecksum(port); });
    }
    const checksum::BdChecksumFlags flags{.isForCodeGen = cbd_->isCompiledForCodeGen(), .isForCodeReuse = true};
    for (const bdCompInfo* system : vqCGSysList(cbd_))
      if (const SubsystemBlock* block = system->getSubsystemBlock(); block && block->IsReusableLibrarySS())
        fireCompileEvent<VERIFY_RLS_CHKSUM>(cbd_, block, flags);
    cbd_->setCompileStage(CompileStage::Checksums);

    // Reuse is settled before assignModules runs, and POST_CANIO comes last, so its listeners find
    // the modules already assigned.
    fire<POST_COMP_REUSE>();
    cbd_->setCompileStage(CompileStage::CodeReuse);
    cbd_->getCallGraph()->assignModules();
    fire<POST_CANIO>();
  }

  void layOutData() const {
    assignBlockIOBuffers(cbd_);
    assignStateRanges(cbd_);
    fire<CODE_GEN_PRE_SETUP_FOR_LINK>();
    fire<CODE_GEN_POST_SETUP_FOR_LINK>();

    // The offset and the local count start at zero and end with this function, whereas the global
    // count is a field of the diagram and outlasts it.
    std::uint64_t offset = 0;
    int numLocalDWorks = 0;
    fireAndCheck<SET_BLK_WRK_VEC_IDCS_OFFSETS>(cbd_, cbd_->dworkMap, offset, cbd_->numGlobalDWorks,
                                               DWorkVariableType::Global, numLocalDWorks, DWorkVariableType::Local);

    refuseBlocksOutsideIR();
    vqcomp::CompZVBBockIOReusability(cbd_);
    // Only the blocks of a code-generation compile are in the IR, and only they are numbered for it.
    if (cbd_->isCompiledForCodeGen())
      vq::throwIfError(ZVBCGIndex::CompZVBCGIndices(cbd_));
  }

  void setUpCodeGeneration() const {
    vq::throwIfError(cbd_->archSpec->FinalValidation());
    VQCG::createAllDataTypeCoderGroups(cbd_);

    // Starts as false so that the assertion also fails when no listener answers the event.
    bool ok = false;
    fireCompileEvent<VQCOMP_SETUP_FOR_CODEGEN>(cbd_, cbd_, ok);
    VQ_ASSERT(ok);
  }

  // Both pointers are borrowed: nothing here deletes them, and the diagram must outlive the run.
  VQCompBD* cbd_;
  VQRootBD* root_;
};

} // namespace

void registerListeners(Build& build) {
  RegisterVQCGImplCompileListeners(build.compiled());
}

// The stub function and the runtime environment manager are in place before the first event fires,
// so listeners can count on them from PRECOMPILE_CODE_GEN_INIT onwards.
void fireCompileEvents(Build& build) {
  // No build information of earlier builds is kept, so there is nothing to object to unless the model file says so.
  numericEnvironment().define("coder.internal.infoKRFFileMgr",
                              [](const krArrays&) { return krArrays{krCreateEmptyArray()}; });
  build.model()->getZVBContext()->setRuntimeEnvironmentManager(
      std::make_unique<VQCG::RuntimeEnvironmentManagerImpl>(*build.compiled()));
  Compile(build.compiled()).run();
}

// Each system gives up its information to the event as it is passed, so any step that still reads
// it has to run earlier.
void tearDownCompile(Build& build) {
  for (bdCompInfo* system : vqCGSysList(build.compiled()))
    fireCompileEvent<VQCGImplEvent::DESTROY_VQCG_COMP_INFO>(build.compiled(), system->releaseZvbCompInfo());
}

} // namespace host
