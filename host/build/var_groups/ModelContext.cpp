// Makes the IR context of a build and derives its settings from the model's.
#include "build/Steps.h"
#include "build/ir/IRServices.h"
#include "cgmodel/packaging/Emitters.h"
#include "clients/dictionary/CoderDictionary.h"
#include "clients/services/MessageServices.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/zvbArchSpec.h"
#include "engine/rates/CompileService.h"
#include "identifiers/NameSpace.h"
#include "ir_context/ServicePortMgr.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/elements/StorageClassInfo.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"
#include "vqcg_impl/var_groups/VarGroupElements.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"
#include "vqcg_impl/zvbcg/ZVBCGContextInitHelper.h"

namespace host {
namespace {

// The IR context of a host build. It answers the library's questions from the compiled model and
// passes record output on to the model's record writer. That writer is reached through the model's
// ZVBInfo, which is set only while a RecordRun lives, so the record methods may be called only
// during such a run.
class ModelContext final : public ZVBCG::ZVBContext {
public:
  using ZVBContext::ZVBContext;

  std::string getBlockName(const VQBlock* block) const override {
    // The setting for QID comments takes precedence over the path form below.
    if (isBlockQIDCommentEnabled())
      return QIDServiceVQ::getQIDFullString(block);
    const SubsystemBlock* parent = block->getDrawnParent();
    // System ids of subsystems with a number of their own start at 1. A block "Gain" drawn in the
    // subsystem with id 3 becomes "<S3>/Gain"; with no drawn parent, or one whose id is 0 or less,
    // it becomes "<Root>/Gain".
    const bool isInRoot = !parent || parent->getZVBid() <= 0;
    return (isInRoot ? "<Root>/" : "<S" + std::to_string(parent->getZVBid()) + ">/") + block->getName();
  }

  ZVBComponentInterfaceBuilder* getZVBInterfaceBuilder() const override {
    // The builder is made on the first request and kept, so later calls return the same object,
    // which the context owns. The method is const, hence the mutable member and the cast: the
    // builder takes a context that it may change.
    if (!interfaceBuilder_)
      interfaceBuilder_ = std::make_unique<ZVBComponentInterfaceBuilder>(const_cast<ModelContext*>(this), compiled());
    return interfaceBuilder_.get();
  }

  /// The model's own setting, or the self structure of C code built without the engine's templates.
  bool ModelUsesPluggableInterface() const override {
    const VQCompBD* cbd = compiled();
    // The model's own setting decides alone when it is on. Otherwise three things must hold
    // together: a pure ZVB configuration, no class as self, and a coder data group for self.
    return cbd->usesPluggableInterface() || (cbd->configForPureZVB() && !classSelf() && getSelfCoderDataGroup());
  }
  /// Only reusable data may share an identifier, and only where the model lets reusable groups duplicate them.
  bool allowDuplicateIdForReusableCoderGroup(std::string_view /*name*/, const VQCG::CoderDataGroup* /*group*/,
                                             bool reusable) const override {
    return reusable && duplicatesIdsInReusableGroups();
  }
  bool isFcnProtoCtrlInUse() const override { return zvbArchSpec::UsesZVBFcnProtoCtrl(compiled()); }
  bool isCPPEncapIOArgInterface() const override { return ZVBCG::usesCppClassIOArgumentInterface(compiled()); }
  std::string getModelClassName() const override { return ZVBCG::getModelClassName(compiled()); }

  CG::Var* getVarForExprOutputPort(const vqPort* output) const override { return output->getExprOutputVar(); }
  void setVarForExprOutputPort(vqPort* output, CG::Var* var) override { output->setExprOutputVar(var); }

  /// A service's member of the class joins the self structure as a variable of its own.
  void addVarToSelfVarGroup(CG::Var* var) override {
    // Without a self group the variable is left as it is: it gets no tag and does not enter the
    // list.
    ZVBCG::ZVBCGVarGroup* self = getSelfVarGroup();
    if (!self)
      return;
    std::vector<CG::Var*>& vars = getVarGroupVars();
    // The index is taken before the push, so it is the variable's own position: with 4 variables
    // in the list, the new one gets 4. The tag and the group element both carry this number, and
    // the three must agree for the variable to be found again.
    const int index = vq::count(vars);
    vars.push_back(var);
    ZVBCG::zvbCreateVarTag(var, ZVBCG::ZVB_CG_VARGROUP_VAR, index);
    ZVBCG::CreateVarGroupElement(VQCG::tCoderDataGroup, index, self, self, var);
  }

  // Calls to beginRecord and endRecord must pair up, since they open and close an element in the
  // writer directly.
  void beginRecord(std::string_view name) override { writer()->wrElementStart(name); }
  void endRecord() override { writer()->wrElementEnd(); }
  void writeTextField(std::string_view name, std::string_view value) override { writer()->wrStringParam(name, value); }
  void writeIntField(std::string_view name, int value) override { writer()->wrIntegerParam(name, value); }

private:
  VQCompBD* compiled() const { return getRootBlockDiagram()->getCompBd(); }
  // The writer is looked up on each call and not stored, because the context can exist while the
  // model has no ZVBInfo.
  vqs::writer::blockDiagram* writer() const { return getRecordWriter(getRootBlockDiagram()->getZVBInfo()); }

  mutable std::unique_ptr<ZVBComponentInterfaceBuilder> interfaceBuilder_;
};

void deriveContextSettings(const VQRootBD& root, ZVBCG::ZVBContext& ctx) {
  const VQCompBD& cbd = *root.getCompBd();
  // The helper is built on the context that is being filled in, so its answers may rest on
  // settings made earlier in this function. Keep that in mind before reordering the calls.
  const VQCG::ZVBCGContextInitHelper rules(&root, &ctx);
  const bool isModelReference = root.isModelReferenceTarget();
  // A model reference target does not count as an accelerator here, even when its compilation
  // supports acceleration. The settings below that use this flag follow that rule.
  const bool isAccelerator = cbd.compileSupportsAcceleration() && !isModelReference;

  ctx.setIsModelReferenceTarget(isModelReference);
  ctx.setClassSelf(zvbArchSpec::UsesCPPClassForZVB(&root));
  ctx.setIsTargetLangCPP(root.getIsCPPClassGenMode() || root.getTargetLang() == TargetLang::Cpp);
  // A referenced model keeps its data outside the model file when it may have several instances. A
  // top model does so for multi-instance code or for a target that allocates its data.
  ctx.setAutoDataOutsideModelFile(isModelReference ? root.getOKToMultiInstanceModelReference()
                                                   : root.getZVBMultiInstanceKVTCode() || root.isLVTMallocTarget());
  ctx.setMachineDataInGlobalGroups(isAccelerator);
  ctx.setRootInParentGroupsFlag(root.getMdlRefTgtType() == MdlRefTgtType::Simulation);
  ctx.setStandaloneGroupsFlag(rules.isSingleInstanceModelReference());
  ctx.setInstanceNamedDataFlag(rules.generateSingleInstanceMdlRefDW());
  // Either kind of build is enough here, whereas the classic accelerator flag on the next line
  // also requires that the compilation is not for VM simulation.
  ctx.setContStatesByPointerFlag(isModelReference || isAccelerator);
  ctx.setIsClassicAccelerator(isAccelerator && !cbd.vmSimulationCompile());
  ctx.setIsAutosar(cbd.UsesAutosar());
  ctx.setIsAdaptiveAutosar(cbd.UsesAdaptiveAutosar());
  ctx.setIsMultiTaskingEnabled(cbd.stoService().isMultiTasking());
  ctx.setIsCodeInspection(root.getVQCI());
  ctx.setUseDimensionSymbols(cbd.useDimensionSymbolInCoder());
  ctx.setVmBasedExecution(cbd.vmSimulationCompile());
  ctx.setUsesRealTimeModel(rules.shouldUseRTM());
  ctx.setDWorkAndBlockIOCombined(rules.shouldSetDWorkAndBlockIOCombined());
  // This reads back the setting made near the top of the function, so it must stay below it. When
  // the data stays in the model file the result is false, even if the model asks for individual
  // arguments.
  ctx.setRootIOPassedByReference(ctx.autoDataOutsideModelFile() &&
                                 root.getZVBIOPassedAs() == RootIOPassing::IndividualArguments);
  ctx.setIsExportFcnDiagram(cbd.getCompIsExportFcnDiagram());
  ctx.setInlineParamsAsMacros(rules.shouldInlineParamsAsMacros());
  ctx.setInlineInvariantSignals(rules.shouldInlineInvariantSignals());
  ctx.setMayHaveDSMDataConnectors(rules.mayHaveDSMDataConnectors());
  ctx.setUsesRealTimeModelForNonInlinedSystems(rules.shouldUseRTMForNonInlinedSys());
  ctx.setCreatesModelInitialize(rules.shouldCreateModelInitialize());
  ctx.setEmitsOperatorAnnotations(rules.shouldEmitVeritroveAnnotations());
  ctx.setHasInterfaceableVarsInIR(rules.shouldSetInterfaceableVarInIR());
  ctx.setIsModelRefInlineOff(rules.shouldSetIsModelRefInlineOff());
  // The present limit goes in and the resulting one comes out, so a limit from the first reading
  // of the file can take part in the derivation.
  ctx.setExpressionDepthLimit(rules.getExpressionDepthLimit(ctx.expressionDepthLimit()));
  ctx.setEnhancedVarLocalization(rules.shouldSetEnhancedVarLocalizationEnabled());
  ctx.setGeneratesComments(rules.shouldSetGenerateComments());
  // An accelerator's code is never shown, so there is nothing to hide.
  ctx.setObfuscatesCode(rules.getObfuscateCode(/*skip=*/isAccelerator));
}

/// The largest variable that the code may keep on the stack is a number of bytes, none below zero.
void checkStackLimit(const Build& build, const ZVBCG::ZVBContext& ctx) {
  // Zero is accepted and only a negative size fails. The error is reported at the setting's place
  // in the model file.
  if (ctx.getMaxStackVarSize() < 0)
    build.file().root().at("irContext").at("maxStackVariableSize").fail("expected a size of at least 0 bytes");
}

} // namespace

void createIRContext(Build& build) {
  VQRootBD* root = build.model();
  auto& ctx = build.make<ModelContext>(root);
  // The model gets its pointer before anything is read or derived, so code that reaches the
  // context through the model finds it from here on.
  root->setZVBContext(&ctx);

  // The derived settings rest on the file's, and the file has the last word on them.
  build.read("irContext", static_cast<ZVBCG::ZVBContext&>(ctx));
  deriveContextSettings(*root, ctx);
  build.read("irContext", static_cast<ZVBCG::ZVBContext&>(ctx));
  // The check waits for the second reading, since only then does the limit have its final value.
  checkStackLimit(build, ctx);

  // The services and the objects below are set up only now, when the settings are final and the
  // stack limit has passed its check.
  installIRServices(build);
  ctx.setNameSpace(std::make_unique<ZVBCG::ZVBCGNameSpaceC>(root));
  ctx.setStorageClassInfo(std::make_unique<VQCG::StorageClassInfo>(tavrencat::VqCoderDataClient::getInstance()));
  // The context owns the objects handed over here. This emitter and the prototype facade refer
  // back to the context, which works because they are held by it.
  ctx.setModelClassTypeEmitter(std::make_unique<VQCG::ModelClassTypeEmitter>(&ctx));
  ctx.setMsgCGReservoir(std::make_unique<vqmsg::MsgCGReservoir>());
  ctx.setSystemFcnsTable(std::make_unique<ZVBCG::SystemFcnsTable>());
  ctx.setVqFcnFpcFacade(std::make_unique<ZVBCG::VqFcnFpcFacadeImpl>(ctx));
  ctx.setServicePortMgr(std::make_unique<ZVBCG::ServicePortMgr>());
}

} // namespace host
