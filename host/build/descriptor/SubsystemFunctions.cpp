#include "build/descriptor/SubsystemFunctions.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/vqParam.h"
#include "engine/rates/Rate.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Fcn.h"
#include "ir/Tags.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"
#include "vqcg_impl/zvbcg/ZVBCGSignal.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace host {
namespace {

class SubsystemCode {
public:
  SubsystemCode(const bdCompInfo& system, VQCG::SystemFcns& functions, const ZVBCG::ZVBContext& context)
      : system_(system), functions_(functions), context_(context), types_(context.GetCGIRContext()),
        maps_(*context.getCGModel()->getModelVarToFunctionMap()) {
    const ZVBCG::ZVBCGModule::InstanceData& data = functions.getModule()->instance(0);
    for (const ZVBCG::ZVBCGVarGroup* group : {data.blockIO, data.dwork, data.parameters})
      if (functions.isReusable() && group && !group->isEmpty() && group->type())
        argumentGroups_.push_back(group);
  }

  void announce(ZVBComponentInterfaceBuilder& builder) {
    for (VQCG::FcnSetEntry& entry : functions_.getEntries())
      if (entry.fcn)
        entry.fcn = withArguments(entry);
    noteOutports();
    noteAccesses(system_);
    for (const VQCG::FcnSetEntry& entry : functions_.getEntries())
      if (entry.fcn)
        builder.buildSubsystemFcnPrototypes(&functions_, entry.kind, entry.taskIdx, entry.fcn, entry.fcn->inputs());
  }

private:
  CG::Fcn* withArguments(const VQCG::FcnSetEntry& entry) {
    CG::FcnBuilder function(functions_.getModule()->getModuleScope(), entry.fcn->name(), CG::FcnKind::External);
    const bool hasInstance = takesInstanceArgument();
    if (hasInstance) {
      // The prototype begins with the instance that the code runs in. The engine knows it only by its
      // template token; the code-generation model names its type and variable.
      CG::Var* instance = function.createInput(types_.pointerType(types_.voidType()), "%<::tBlkStruct>");
      ZVBCG::zvbCreateVarTag(instance, ZVBCG::ZVB_CG_BLKSTRUCT_ARG_VAR);
    }
    if (entry.kind == VQCG::OUTPUT_FCN || entry.kind == VQCG::UPDATE_FCN) {
      addSignalArguments(function, entry.fcn->name(), /*withOutputs=*/entry.kind == VQCG::OUTPUT_FCN,
                         /*numLeading=*/hasInstance ? 1 : 0);
      addDataArguments(function);
    }
    for (const ZVBCG::ZVBCGVarGroup* group : argumentGroups_) {
      CG::Var* pointer = function.createInput(types_.pointerType(group->type()), group->getLocalName());
      ZVBCG::zvbCreateVarTag(pointer, ZVBCG::ZVB_CG_SELF_POINTER_MEMBER_VAR);
      pointer->getOrCreateTag<ZVBCG::VarInfo>()->setVarGroup(group);
    }
    CG::Fcn* created = function.create();
    for (const auto& [data, argument] : std::exchange(pendingModelArguments_, {}))
      modelArguments_[{created, data}] = argument;
    return created;
  }

  /// The functions of a system that reaches its data through the instance of the model take that instance where the
  /// model passes it to its non-inlined systems (the members of the model's class reach it without), and so do those
  /// whose prototype follows the library's code.
  bool takesInstanceArgument() const {
    return (functions_.getSetup().isMultiInstance && context_.usesRealTimeModelForNonInlinedSystems()) ||
           ZVBCG::VqFcnFpcFacadeImpl::takesInstanceArgument(functions_.ownerBlock);
  }

  static CG::Type* getSignalType(const vqPort* output, std::int64_t busElement) {
    return ZVBCG::ZVBCGTypeVQ::getBlockOutputType(output->getBlock(), output->getIndex(), ZVBCG::IS_FLAT::Yes,
                                                  busElement);
  }

  CG::Type* passedByAddress(CG::Type* type) { return CG::MatrixType::isa(type) ? type : types_.pointerType(type); }

  static bool isReturned(const compCanonicalIO::Output& output) {
    const auto* role = output.var ? output.var->getTag<CG::TagVequor>() : nullptr;
    return role && role->value == CG::TagVequor::VequorTagValue::ReturnValue;
  }

  /// Whether a block lies in the system, in a system inlined into it or in a function below it.
  bool containsBlock(const VQBlock* block) const {
    return gcg_OwnerNode(block)->isChildOfNode(system_.getChildCallGraph());
  }

  /// In a referenced model the model's inputs, outputs and parameter arguments are arguments of the model's function.
  /// A function inside that takes no arguments of its own takes those that its blocks use, as the model numbers them:
  /// the answer is the model's system then, else null.
  const bdCompInfo* findModelArgumentOwner() const {
    const VqCallGraphNode* node = system_.getChildCallGraph();
    const VqCallGraphNode* parent = node->getCanIOParent();
    if (parent == node || !parent->isModelRefNode() || !parent->isReusedFcn())
      return nullptr;
    return parent->getCompInfo();
  }

  bool readsModelInput(const compCanonicalIO::Input& input) const {
    return std::ranges::any_of(vqeGetActDsts(input.source.getBlock(), input.source.getPort()),
                               [this](const VqeActDst& use) { return containsBlock(use.getBlock()); });
  }

  /// `numLeading` arguments come before the system's own.
  void addSignalArguments(CG::FcnBuilder& function, const std::string& name, bool withOutputs, int numLeading) {
    if (const bdCompInfo* model = findModelArgumentOwner()) {
      if (model->getCanonicalIO())
        addModelArguments(function, *model->getCanonicalIO(), withOutputs);
      return;
    }
    const compCanonicalIO* io = system_.getCanonicalIO();
    if (!io)
      return;
    for (int index = 0; index < io->getNumCanonicalInputs(); ++index) {
      const compCanonicalIO::Input& input = io->inputs[index];
      CG::Var* argument = function.createInput(
          getSignalType(input.source.getOutputPort(), input.source.getBusSelElIdx()), input.identifier);
      argument->setConstInC(!CG::ScalarType::isa(argument->type()));
      ZVBCG::zvbCreateVarTag(argument, ZVBCG::ZVB_CG_CAN_INPUT_ARG_VAR, index);
    }
    for (int index = 0; withOutputs && index < io->getNumCanonicalOutputPorts(); ++index) {
      const compCanonicalIO::Output& output = io->outputs[index];
      CG::Type* type = getSignalType(output.port, VqeActSrcAttributes::DEFAULT_BUSELIDX);
      if (isReturned(output)) {
        // The value leaves by return; the interface still knows the place of the argument that it replaced, which
        // follows the leading arguments, the inputs and the outputs before it (only one output is ever returned).
        maps_.setFcnInputIndexMovedToReturn(name, numLeading + io->getNumCanonicalInputs() + index);
        ZVBCG::zvbCreateVarTag(function.createOutput(type, output.identifier), ZVBCG::ZVB_CG_CAN_OUTPUT_ARG_VAR, index);
        continue;
      }
      ZVBCG::zvbCreateVarTag(function.createInput(passedByAddress(type), output.identifier),
                             ZVBCG::ZVB_CG_CAN_OUTPUT_ARG_VAR, index);
    }
  }

  void addModelArguments(CG::FcnBuilder& function, const compCanonicalIO& model, bool withOutputs) {
    for (int index = 0; index < model.getNumCanonicalInputs(); ++index) {
      const compCanonicalIO::Input& input = model.inputs[index];
      if (!readsModelInput(input))
        continue;
      // An input that the model takes by its address is passed on as that address, which the function only reads.
      CG::Type* type = getSignalType(input.source.getOutputPort(), input.source.getBusSelElIdx());
      const bool isByAddress = input.var && ZVBCG::getIsPointer(input.var);
      CG::Var* argument = function.createInput(isByAddress ? types_.pointerType(type) : type, input.identifier);
      argument->setConstInC(isByAddress || !CG::ScalarType::isa(type));
      ZVBCG::zvbCreateVarTag(argument, ZVBCG::ZVB_CG_CAN_INPUT_ARG_VAR, index);
      pendingModelArguments_.emplace_back(input.source.getOutputPort(), argument);
    }
    for (int index = 0; withOutputs && index < model.getNumCanonicalOutputPorts(); ++index) {
      const compCanonicalIO::Output& output = model.outputs[index];
      if (!containsBlock(output.port->getBlock()))
        continue;
      CG::Var* argument = function.createInput(
          passedByAddress(getSignalType(output.port, VqeActSrcAttributes::DEFAULT_BUSELIDX)), output.identifier);
      ZVBCG::zvbCreateVarTag(argument, ZVBCG::ZVB_CG_CAN_OUTPUT_ARG_VAR, index);
      pendingModelArguments_.emplace_back(output.port, argument);
    }
  }

  /// The parameter arguments of the referenced model that blocks of the system use.
  void addModelParameterArguments(CG::FcnBuilder& function, const CanonicalPrm& model) {
    const auto isUsedHere = [this](const vqParam* user) {
      const VQBlock* owner = user ? gsp_vqBlockOwner(user) : nullptr;
      return owner && containsBlock(owner);
    };
    for (const CanPrmArgDef& parameter : model.getArgDefs()) {
      if (!parameter.flatVar || std::ranges::none_of(parameter.users, isUsedHere))
        continue;
      CG::Var* argument = function.createInput(parameter.flatVar->type(), parameter.identifier);
      ZVBCG::zvbCreateVarTag(argument, ZVBCG::ZVB_CG_CAN_PARAM_ARG_VAR, parameter.index);
      for (const vqParam* user : parameter.users)
        pendingModelArguments_.emplace_back(user, argument);
    }
  }

  /// The argument through which the function reaches `data` (a port or a parameter) of the referenced model, else
  /// `var`.
  const CG::Var* reachedAs(const CG::Fcn* function, const void* data, const CG::Var* var) const {
    const auto argument = modelArguments_.find({function, data});
    return argument == modelArguments_.end() ? var : argument->second;
  }

  void addDataArguments(CG::FcnBuilder& function) {
    if (const bdCompInfo* model = findModelArgumentOwner()) {
      if (model->canonicalPrm)
        addModelParameterArguments(function, *model->canonicalPrm);
      return;
    }
    if (system_.canonicalPrm)
      for (const CanPrmArgDef& parameter : system_.canonicalPrm->getArgDefs())
        if (parameter.flatVar)
          ZVBCG::zvbCreateVarTag(function.createInput(parameter.flatVar->type(), parameter.identifier),
                                 ZVBCG::ZVB_CG_CAN_PARAM_ARG_VAR, parameter.index);

    for (int index = 0; index < system_.getNumDWorksCrossSysBound(); ++index)
      if (const CG::Var* dwork = system_.getDWorksCrossSysBound()[index].var)
        ZVBCG::zvbCreateVarTag(function.createInput(passedByAddress(dwork->type()), dwork->name()),
                               ZVBCG::ZVB_CG_CAN_DWORK_ARG_VAR, index);
  }

  void noteOutports() {
    const SubsystemBlock* subsystem = system_.getSubsystemBlock();
    for (int port = 0; port < subsystem->getGrNumDataOutputPorts(); ++port)
      for (const VqeActSrc& source : vqeGetActSrcs(subsystem->getOutportBlock(port), 0))
        maps_.addOutportBlockForCanonicalOutput(source.getOutputPort(), subsystem->getOutportBlock(port));
  }

  /// The function of that kind which runs the block; null when the system has none.
  const CG::Fcn* findFunction(VQCG::SystemFcnEnum kind, const VQBlock* block) const {
    const int ownTask = functions_.getFcnIdxFromTid(kind, block->getBlockRate()->tid());
    return functions_.getFcnFromIdx(ownTask >= 0 ? ownTask : functions_.getFcnIdxFromTaskIdx(kind, 0));
  }

  void noteAccess(const CG::Fcn* function, const CG::Var* var, bool isWritten) {
    if (!function || !var)
      return;
    maps_.addToModelVarToFunctionMap(var, system_.getSubsystemBlock(), {function, isWritten, !isWritten});
    if (std::ranges::count(argumentGroups_, context_.GetVarGroupForCGVar(var)) != 0)
      maps_.bindToLocalVarGroup(function, var);
  }

  const CG::Var* getDWorkVar(const VQBlock* block, int dwork) const {
    const int record = block->getCompDWork(dwork).recordIndex;
    return record < 0 ? nullptr : system_.getCompBD()->dworkMap[record].cgVar;
  }

  /// A block reads its inputs, parameters and states and writes its outputs; its states are initialized and updated.
  /// Its derivative reads the inputs that feed it.
  void noteAccesses(const bdCompInfo& system) {
    constexpr auto kAnyVar = VQCG::ExprOutputVarOpt::Allow;
    for (const VQBlock* block : system.getBlocks()) {
      if (block->asSubsystem()) {
        noteAccesses(*gcg_SubsystemNode(block)->getCompInfo());
        continue;
      }
      const CG::Fcn* output = findFunction(VQCG::OUTPUT_FCN, block);
      const CG::Fcn* update = findFunction(VQCG::UPDATE_FCN, block);
      const CG::Fcn* derivative = findFunction(VQCG::DERIVATIVE_FCN, block);
      for (int port = 0; port < block->getGrNumInputPorts(); ++port) {
        const bool feedsDerivative = block->getInputPort(port)->feedsDerivative();
        for (const VqeActSrc& source : vqeGetActSrcs(block, port)) {
          if (source.getBlock()->getBlockType() == VQ_GROUND_BLOCK)
            continue;
          const CG::Var* signal = ZVBCG::getBlockOutputPortModelVar(source.getBlock(), source.getPort(), kAnyVar);
          noteAccess(output, reachedAs(output, source.getOutputPort(), signal), /*isWritten=*/false);
          if (feedsDerivative)
            noteAccess(derivative, reachedAs(derivative, source.getOutputPort(), signal), /*isWritten=*/false);
        }
      }
      for (int port = 0; port < block->getGrNumOutputPorts(); ++port)
        noteAccess(
            output,
            reachedAs(output, block->getOutputPort(port), ZVBCG::getBlockOutputPortModelVar(block, port, kAnyVar)),
            /*isWritten=*/true);
      for (int index = 0; index < block->getCompNumRTPs(); ++index)
        if (const vqParam* parameter =
                block->getCompRTP(index) ? GetModelPrmFromBlockPrm(block->getCompRTP(index)) : nullptr)
          noteAccess(output, reachedAs(output, block->getCompRTP(index), gsp_cgVar(parameter)), /*isWritten=*/false);
      for (int store = 0; store < vqcomp::dsm::vquGetNumDataStores(block); ++store)
        noteAccess(output, getDWorkVar(vqcomp::dsm::vquGetDSMBlk(block, store), 0),
                   /*isWritten=*/block->getBlockType() != VQ_DATA_STORE_READ_BLOCK);

      for (int dwork = 0; dwork < block->getCompNumDWork(); ++dwork) {
        const CG::Var* state = getDWorkVar(block, dwork);
        noteAccess(findFunction(VQCG::SYSTEM_INITIALIZE_FCN, block), state, /*isWritten=*/true);
        if (block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK)
          continue;
        noteAccess(output, state, /*isWritten=*/false);
        noteAccess(update ? update : output, state, /*isWritten=*/true);
      }
    }
  }

  const bdCompInfo& system_;
  VQCG::SystemFcns& functions_;
  const ZVBCG::ZVBContext& context_;
  CG::TypeFactory types_;
  VQCG::SubsystemInterfaceMaps& maps_;
  /// The structures that a reusable function takes by pointer.
  std::vector<const ZVBCG::ZVBCGVarGroup*> argumentGroups_;
  /// The arguments of each function through which it reaches data of the referenced model around it.
  std::map<std::pair<const CG::Fcn*, const void*>, const CG::Var*> modelArguments_;
  std::vector<std::pair<const void*, const CG::Var*>> pendingModelArguments_;
};

} // namespace

void announceSubsystemFunctions(const VQCompBD& compBD, ZVBComponentInterfaceBuilder& builder) {
  const ZVBCG::ZVBContext& context = *compBD.getRootBD()->getZVBContext();
  for (const ZVBCG::ZVBCGModule* module : context.getModules())
    if (VQCG::SystemFcns* functions = module->getRootFcnConst(); functions && functions->ownerBlock)
      SubsystemCode(*functions->node->getCompInfo(), *functions, context).announce(builder);
}

} // namespace host
