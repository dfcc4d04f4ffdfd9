// The phases of the code descriptor's root builder, and the collection of what they leave in the interface context.

#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "clients/mappings/VqAutosarClient.h"
#include "codedescriptor/ImportedMacroValues.h"
#include "codedescriptor/TimingInterfaces.h"
#include "codedescriptor/common/TemplateFunctions.h"
#include "codedescriptor/common/ZVBDataInterfaceHelperUtils.h"
#include "codedescriptor/data/MessageInformation.h"
#include "codedescriptor/data/ZVBDataInterfaceBuilder.h"
#include "descriptor/ComponentInterface.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/codedescriptor/ZVBSubsystemInterfaceBuilder.h"

namespace {

/// A failure inside the descriptor library reaches the user as a diagnostic of the compile.
template <class Phase>
void runCompilePhase(Phase phase) {
  // Only GenericException is translated; exceptions of other types leave the phase as they are.
  try {
    phase();
  } catch (const GenericException& failure) {
    vq::throwError(Vequor::Engine::ZVBCGInternalError(failure.what()));
  }
}

// For a complex type whose base is named "real_T" the name becomes "creal_T". A type that already
// has a name keeps it, so a second pass over the same type changes nothing.
void nameAnonymousComplexType(coder::types::Type& type) {
  if (type.isComplex() && vqsvIsWhitespaceString(type.getIdentifier()))
    type.setIdentifier("c" + type.getBaseType()->getIdentifier());
}

// Looks through one level of pointer only; a pointer to a pointer to the type does not match.
bool isOrPointsToType(const coder::types::Type& type, const std::string& identifier) {
  return type.getIdentifier() == identifier ||
         (type.isPointer() && type.getBaseType() && type.getBaseType()->getIdentifier() == identifier);
}

// The result is keyed by runnable, and below that by the name of the variable, with the variant
// information of the port through which the block is read or written.
ZVB_CORE::IRVRunnableInfo describeIRVAccesses(bool isRead, ZVBCG::ZVBInterfaceContext& interfaceContext) {
  ZVB_CORE::IRVRunnableInfo info;
  for (const mapping::InterRunnableVariable& variable : VqAutosarClient::getInstance()->getInterRunnableVariables()) {
    // No variable passes a block without outputs: the internal data leave it out, and so do the runnables' accesses.
    const VQBlock* block = variable.block;
    // This also guards the access to port 0 below: reading needs an output port, and writing needs
    // both an output and an input port.
    if (block->getGrNumOutputPorts() == 0 || (!isRead && block->getGrNumInputPorts() == 0))
      continue;
    const std::vector<const vqPort*> ports{isRead ? block->getOutputPort(0) : block->getInputPort(0)};
    for (const std::string& runnable : isRead ? variable.readers : variable.writers)
      info[runnable].emplace(variable.name, ZVBCG::getVariantInfo(ports, interfaceContext));
  }
  return info;
}

} // namespace

// The builder is ready for its phases once this returns. The context is checked before it is asked
// for the root diagram, and each later step relies on the pointers checked here.
ZVBComponentInterfaceBuilder::ZVBComponentInterfaceBuilder(ZVBCG::ZVBContext* context, VQCompBD* compBD)
    : context_(context), compBD_(compBD) {
  VQ_ASSERT_MSG(context_, "p_ZVBContext != nullptr");
  rootBD_ = context_->getRootBlockDiagram();
  VQ_ASSERT_MSG(rootBD_, "p_BlkDiagram != nullptr");
  VQ_ASSERT_MSG(compBD_, "p_CompBD != nullptr");

  // The model reference target for simulation gets the more specific kind of interface; the rest
  // of the builder treats both alike through component_.
  if (rootBD_->getMdlRefTgtType() == MdlRefTgtType::Simulation)
    component_ = std::make_shared<ZVB_CORE::ModelReferenceInterface>();
  else
    component_ = std::make_shared<ZVB_CORE::ComponentInterface>();
  component_->setName(context_->getModelName());
  component_->setGraphicalPath(context_->getModelName());

  // The interface context must exist before the two builders, because both are given a plain
  // pointer to it. All three work on the same context, which is how their results come together.
  interfaceContext_ = std::make_unique<ZVBCG::ZVBInterfaceContext>(*context_);
  subsystemBuilder_ = std::make_unique<ZVBSubsystemInterfaceBuilder>(context_, interfaceContext_.get(), compBD_);
  dataBuilder_ = std::make_unique<ZVBDataInterfaceBuilder>(context_, interfaceContext_.get(), compBD_);
}

ZVBComponentInterfaceBuilder::~ZVBComponentInterfaceBuilder() = default;

// With collect, the component is first brought up to date from the interface context. Without it,
// the caller sees only what the phases have set directly and what an earlier collection left.
const ZVB_CORE::ComponentInterfacePtr& ZVBComponentInterfaceBuilder::getZVBComponentInterface(bool collect) {
  if (collect)
    collectContextFromFactory();
  return component_;
}

// The timings stay in the interface context until the collection copies them. The template text
// gets a function that tells the code emitter whether the sample time is inherited.
void ZVBComponentInterfaceBuilder::buildTimingInterfaces() {
  runCompilePhase([&] {
    const bool isInherited = ZVBCG::buildTimingInterfaces(*compBD_, *context_, *interfaceContext_);
    ZVBCG::appendNumberFunction(templateText_, "FcnGetIsInheritedSampleTime", isInherited);
  });
}

void ZVBComponentInterfaceBuilder::buildDataInterfaces() {
  runCompilePhase([&] {
    // The data builder is initialized before anything is added through it.
    dataBuilder_->initialize();
    dataBuilder_->addInports(*component_);
    dataBuilder_->addOutports(*component_);
    dataBuilder_->addDataStores(*component_);
    dataBuilder_->addInterRateData(*component_);
    // Unlike its neighbours, this step is not given the component: internal data reach it later,
    // through addInternalDataFromIntCtxToRootInt.
    dataBuilder_->addInternalData();
    dataBuilder_->addServerCalls(*component_);
    component_->setChecksum(getModelChecksum(*compBD_).words);
  });
}

void ZVBComponentInterfaceBuilder::buildParameterInterfaces() {
  runCompilePhase([&] { dataBuilder_->addParameters(*component_); });
  // Reached only if the phase succeeded, since a failure leaves the function by an exception.
  hasParameterInterfaces_ = true;
}

void ZVBComponentInterfaceBuilder::addPromotedAutosarPerInstanceParameter(const vqParam* parameter,
                                                                          const std::string& groupName) {
  dataBuilder_->getZVBParameterBuilder().addToPromotedAutosarPIPSet(parameter, groupName);
}

void ZVBComponentInterfaceBuilder::buildModelFileNames() {
  const VQCG::FileNameTable& files = VQCG::getFilePackagingManager(rootBD_).fileNames;
  component_->setHeaderFile(files.getFileName("ModelHeaderFile"));
  component_->setSourceFile(files.getFileName("ModelSourceFile"));
}

// Completes the entries that the earlier phases created with the way they are implemented in the
// generated code, so the interfaces must have been built before. Each of the four implementation
// steps may also append to the template text, which is saved beside the descriptor.
void ZVBComponentInterfaceBuilder::buildDataFinalImplementation() {
  // The virtual model object is created ahead of the implementation steps that follow.
  dataBuilder_->createVirtualModelObject();
  dataBuilder_->addInportImplementation(*component_, templateText_);
  dataBuilder_->addOutportImplementation(*component_, templateText_);
  dataBuilder_->addParameterImplementation(*component_, templateText_);
  dataBuilder_->addDataStoreImplementation(*component_, templateText_);

  component_->setSymbolicDimensionDefs(ZVBCG::getImportedMacroValues(compBD_));
  setVariantData();

  // Readers of the descriptor expect these timings even when no entry has them.
  interfaceContext_->getZVBTimingForConstant();
  // An exported-function model gets the inherited timing here even if buildTimingInterfaces found
  // that its timing is not inherited.
  if (compBD_->getCompIsExportFcnDiagram())
    interfaceContext_->getZVBTimingForInherited();
}

// Runs both with the final data implementation and again in finalizeCodeDescriptor. Everything is
// computed from the diagram anew, so the later call brings the component up to date with variant
// conditions added in between.
void ZVBComponentInterfaceBuilder::setVariantData() {
  component_->setVariantAnnotations(ZVBCG::getCodeCompileVariantAnnotations(compBD_));
  component_->setPostBuildVariantAnnotations(ZVBCG::getPostBuildVariantAnnotations(compBD_));
  component_->setPostBuildCondTerms(ZVBCG::getPostBuildVariantCondTerms(compBD_));
  component_->setStartupVariantExprsAndSymbols(ZVBCG::getStartupVariantExprs(compBD_));
}

// The last phase before saving: it fills in what depends on the results of the others, such as
// accesses to inter-runnable variables and the copy maps of the subsystems.
void ZVBComponentInterfaceBuilder::finalizeCodeDescriptor() {
  setVariantData();
  component_->setIRVReadRunnableInfo(describeIRVAccesses(/*isRead=*/true, *interfaceContext_));
  component_->setIRVWriteRunnableInfo(describeIRVAccesses(/*isRead=*/false, *interfaceContext_));

  // The subsystem interfaces are finalized before the two copy maps are fetched from the same
  // builder, so that the maps are taken in their final state.
  subsystemBuilder_->finalizeSubsystemInterfaces();
  ZVBCG::addMessageInformationForRootIO(*context_);
  component_->setSubsystemInterfaceDataCopyMap(subsystemBuilder_->getSubsystemInterfaceDataCopyMap());
  component_->setSubsystemInterfaceParameterCopyMap(subsystemBuilder_->getSubsystemInterfaceParameterCopyMap());

  auto [host, target, modelReferenceUtilities] = interfaceContext_->getXILSerializationFunctionDefinitions();
  component_->setXILHostSerializationFunctionDefinitions(std::move(host));
  component_->setXILTargetSerializationFunctionDefinitions(std::move(target));
  component_->setModelRefUtilityFunctionDefinitions(std::move(modelReferenceUtilities));

  addVequorFunctionOpaqueRegions();
}

// Carries types, timings, internal data and model data from the interface context to the
// component. Each part is replaced and not added to, so the collection can run again after further
// phases without doubling entries.
void ZVBComponentInterfaceBuilder::collectContextFromFactory() {
  collectTypes();

  // A fresh code interface is built each time; unlike collectTypes, it takes every code type, with
  // none left out.
  const auto code = std::make_shared<ZVB_CORE::CodeInterface>();
  code->setNumTypes(vq::count(interfaceContext_->getCCodeTypesMap()));
  for (const auto& [irType, type] : interfaceContext_->getCCodeTypesMap()) {
    nameAnonymousComplexType(*type);
    code->getTypeVector().push_back(type);
  }
  component_->setCodeInterface(code);

  // The timings are pushed into the existing list, so it has to be emptied first, or a second
  // collection would repeat them.
  component_->getTimingProps().clear();
  for (const auto& [tid, timing] : interfaceContext_->getZVBTimingMap())
    component_->getTimingProps().push_back(timing);

  addInternalDataFromIntCtxToRootInt();
  component_->setModelData(interfaceContext_->getModelDataInterface());
}

// Fills two parallel lists: the type at index i has its identifier at index i of the other. An
// entry that is left out must be missing from both.
void ZVBComponentInterfaceBuilder::collectTypes() {
  ZVBCG::ZVBTypeContext& typeContext = *context_->getTypeContext();
  const std::string& simulationStructure = context_->getCGModel()->getResolvedBlkStructType();

  std::vector<coder::types::TypePtr> types;
  std::vector<int> typeIds;
  for (const auto& [irType, type] : interfaceContext_->getCTypesMap()) {
    // The block structure used for simulation stays out of the descriptor, both as a type and as
    // the target of a pointer. The test for an empty name keeps types without an identifier from
    // matching when the model has no such structure.
    if (!simulationStructure.empty() && isOrPointsToType(*type, simulationStructure))
      continue;
    nameAnonymousComplexType(*type);
    ZVBCG::setStructChecksumFromModelType(type.get(), irType, rootBD_);
    ZVBCG::setTypeChecksumFromModelType(*type, irType, rootBD_);
    types.push_back(type);
    typeIds.push_back(typeContext.getCGIndexForCGType(irType));
  }
  component_->setNumTypes(vq::count(interfaceContext_->getCTypesMap()));
  component_->setTypeVector(std::move(types));
  component_->setTypeIds(std::move(typeIds));
}

// Setting the internal data discards what the component held, including the timing values that
// addRTETimingInternalData had pushed there. They are therefore appended again from
// timingServiceData_, behind the data of the interface context.
void ZVBComponentInterfaceBuilder::addInternalDataFromIntCtxToRootInt() {
  // The list is a copy, so the appended timing values do not enter the interface context and are
  // not collected twice on the next run.
  ZVB_CORE::DataInterfaces internalData = interfaceContext_->getInternalData();
  internalData.insert(internalData.end(), timingServiceData_.begin(), timingServiceData_.end());
  component_->setInternalData(std::move(internalData));
}
