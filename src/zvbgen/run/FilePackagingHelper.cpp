// The file packaging of a run: the handlers of the code-generation library in their order, and what only this
// library knows: the files of callable functions, the headers of exported functions and the data-interface symbols.
#include "zvbgen/run/FilePackagingHelper.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "cgmodel/packaging/PackagingHandlers.h"
#include "clients/mappings/VqAutosarClient.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "descriptor/InterfaceContext.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/rates/Rate.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/VqFcnFpcFacade.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/prototypes/VqFcnFpcFacadeImpl.h"
#include "vqcg_impl/systems/SystemRecords.h"

#include <filesystem>

namespace {

using vq::fcncall::DefinitionKind;
using vq::fcncall::FunctionVisibility;

// Decides which header and source file each function, type and variable of a run belongs to, and
// records this in the file nodes of the packaging manager. Types, variables and access functions
// go to library handlers, after which published functions, exported subsystems and data-interface
// symbols add their own names and headers. The steps share the manager's nodes and symbol tables,
// so file dependencies are settled last. The header helpers return an empty string when a function
// needs no header entry, and the parsing loop then skips registration.
VQCG::FileNodeManager& fileNodesOf(const ZVBInfo* info) {
  return VQCG::getFilePackagingManager(info->bd).fileNodes;
}

const VQCG::FileNameTable& fileNamesOf(const ZVBInfo* info) {
  return VQCG::getFilePackagingManager(info->bd).fileNames;
}

bool hasExtension(const std::string& file) {
  return std::filesystem::path(file).has_extension();
}

} // namespace

namespace VQCG {

void FilePackagingHelper::finalizeFilePackaging() const {
  handleModelTypes();
  handleVars();
  handleAccessFunctions();
  if (VQFEAT_UseFilePackagingParser.isOn())
    parsePublishedFunctions();
  handleExportedSubsystemHeaders();
  handleDataInterfaceSymbols();
  // Has to stay last: the steps above add the nodes, symbols and needed headers from which the
  // dependencies follow.
  updateFileNodeDependencies();
}

void FilePackagingHelper::handleModelTypes() const {
  // A context without a types handler is allowed, and the step then does nothing.
  if (FilePackagingTypesHandler* types = contextOf(info_).getFilePackagingTypesHandler())
    types->handleModelTypes();
}

void FilePackagingHelper::handleVars() const {
  const FilePackagingVarsHandler vars(&contextOf(info_));
  vars.handleCoderDataGroupVars();
  vars.handleStandaloneSystemVars();
  vars.handlePredefinedVarGroupVars();
}

void FilePackagingHelper::handleAccessFunctions() const {
  FunctionPackaging(&contextOf(info_)).processAccessFunctions();
}

bool FilePackagingHelper::skipFilePackagingParser() const {
  const VQRootBD* root = info_->bd;
  const VQCompBD* cbd = info_->cbd;
  // AUTOSAR alone does not skip the parser; the diagram must also control the implementation. An
  // AUTOSAR diagram that doesn't still reaches the loop and its AUTOSAR header choice.
  return (cbd->UsesAutosar() && cbd->controlsImplementation()) || cbd->compileSupportsAcceleration() ||
         root->getRapidAcceleratorIsActive() || root->getMdlRefTgtType() == MdlRefTgtType::Simulation;
}

void FilePackagingHelper::parsePublishedFunctions() const {
  if (skipFilePackagingParser())
    return;
  const VQCompBD* cbd = info_->cbd;
  const FileNameTable& table = fileNamesOf(info_);
  FileNodeManager& nodes = fileNodesOf(info_);
  const std::string modelHeader = table.getFullFileName("ModelHeaderFile");
  const std::string modelPrivate = table.getFullFileName("ModelPrivateFile");
  const bool hasFileControl = info_->bd->getCGModel()->getIsFileControlEnabledForVQFcn();

  for (vq::fcncall::CompVequorFunction* function : getPublishedVequorFunctions(vq::fcncall::getFunctionCatalog(cbd))) {
    // Kept changeable because a function from another model may come back with a qualified name,
    // which the registrations below must use.
    std::string name = getFunctionName(*function);
    std::string header;
    // The order matters: under AUTOSAR its rule applies to every published function, including
    // those defined elsewhere. A function defined here whose block is no Vequor function matches
    // no case and is skipped entirely, its source file included.
    if (cbd->UsesAutosar())
      header = getAutosarHeaderFile(*function);
    else if (!function->isDefinedInThisModel())
      std::tie(header, name) = getExternalFunctionHeaderFile(*function);
    else if (BlockIsVequorFunction(function->getDefiningBlock()))
      header = getDefinedFunctionHeaderFile(*function);
    else
      continue;

    // Done before the test for an empty header, so a function without a header still gets its
    // source file recorded.
    if (hasFileControl) {
      const std::string source = getSourceFile(*function);
      nodes.addFileNode(source);
      nodes.updateSourceForAFunction(name, source);
    }
    if (header.empty())
      continue;
    nodes.addFileNode(header);
    nodes.updateHeaderForAFunction(name, header);
    nodes.updateGlobalSymbolTable(name, header);
    // A function declared in the private header is not entered as a symbol of the model header.
    if (header != modelPrivate)
      nodes.updateTheLocalSymbolTable(modelHeader, name);
    if (needsBlkStructHeader(*function))
      nodes.addFileNode(header).updateHeadersNeededByFile("blkstruc.h");
  }
}

void FilePackagingHelper::handleExportedSubsystemHeaders() const {
  const FileNameTable& table = fileNamesOf(info_);
  FileNode& modelHeader = fileNodesOf(info_).addFileNode(table.getFullFileName("ModelHeaderFile"));
  const ZVBCG::ZVBContext& context = contextOf(info_);
  for (const bdCompInfo* system : vqCGSysList(info_->cbd)) {
    const SubsystemBlock* block = system->getSubsystemBlock();
    // A subsystem's header is needed only when it is function-called, the run exports an id and
    // the system counts as exported with its trigger checked. Systems without a subsystem block
    // are passed over.
    if (!block || !isFunctionCallSubsystem(block) || !info_->exportedIdFlag ||
        !isExportedFcnCallSubsystem(info_->cbd, block, /*checkTrigger=*/true))
      continue;
    // The module whose root the subsystem is; the module that holds the block is the model's own.
    const ZVBCG::ZVBCGModule* module = context.getModule(gcg_SubsystemNode(block)->getFirstInstance()->getModuleIdx());
    // The header name is looked up by the system index of the module, not by that of the subsystem
    // in the loop.
    modelHeader.updateHeadersNeededByFile(
        table.getSystemFullFileNameFromTable(module->getSystemIdx(), "SystemHeaderFile"));
  }
}

void FilePackagingHelper::handleDataInterfaceSymbols() const {
  // Without a descriptor or a types handler there is nothing to look the symbols up in.
  const ZVBCG::ZVBContext& context = contextOf(info_);
  const ZVBComponentInterfaceBuilder* builder = context.getZVBInterfaceBuilder();
  const FilePackagingTypesHandler* types = context.getFilePackagingTypesHandler();
  if (!builder || !types || !builder->getZVBInterfaceContext())
    return;
  // The symbols of every data-interface variable's type are noted as used by the model header;
  // empty symbol names are dropped.
  FileNode& modelHeader = fileNodesOf(info_).addFileNode(fileNamesOf(info_).getFullFileName("ModelHeaderFile"));
  for (const CG::Var* var : builder->getZVBInterfaceContext()->getDataInterfaceVars())
    for (const std::string& symbol : types->getSymbolsForDataType(var->type()))
      if (!symbol.empty())
        modelHeader.updateSymbolsUsedInFile(symbol);
}

void FilePackagingHelper::updateFileNodeDependencies() const {
  fileNodesOf(info_).updateFileNodeDependencies();
}

std::string FilePackagingHelper::getFunctionName(Function& function) const {
  // A configured prototype overrides the generated name. File names and symbol entries are built
  // from this result, so they follow the configured name too.
  if (const ZVBCG::VqFcnFpcSpec* spec = ZVBCG::isKvtFpcEnabled(info_->bd, function))
    return spec->fcnName;
  return function.getCGName();
}

bool FilePackagingHelper::isPackagedFunction(const Function& function) const {
  const VQBlock* block = function.getDefiningBlock();
  const FunctionVisibility visibility = function.getFunctionCompiledVisibility();
  // A port function defined here that runs at a constant rate is not packaged, even though its
  // visibility would pass the next test.
  if (function.isDefinedInThisModel() && visibility == FunctionVisibility::Port && block && block->getBlockRate() &&
      block->getBlockRate()->isConstant())
    return false;
  // The function must be defined or called here and not be private, and even then multi-instance
  // functions are excluded.
  if ((function.isDefinedInThisModel() || function.isCalledInThisModel()) && visibility != FunctionVisibility::Private)
    return !function.getIsMultiInstance();
  return false;
}

bool FilePackagingHelper::needsBlkStructHeader(const Function& function) const {
  const ZVBCG::ZVBContext& context = contextOf(info_);
  // These two tests come first and overrule the rest: an unpackaged function or a model generated
  // as a class never asks for the block structure header.
  if (!isPackagedFunction(function) || context.classSelf())
    return false;
  if (function.isDefinedInThisModel()) {
    if (context.autoDataOutsideModelFile())
      return true;
    if (context.isModelReferenceTarget() && info_->bd->getModelReferenceNumInstancesAllowed() == 2)
      return true;
  }
  // Also reached by functions defined here when neither test above holds, so the code format can
  // still require the header for them.
  return info_->bd->getCodeFormat() == "B-Function";
}

std::string FilePackagingHelper::getDefinedFunctionHeaderFile(Function& function) const {
  // Functions that are not packaged get a header by scope. For the packaged ones, user mappings
  // are consulted only when file control is enabled; otherwise the default name is used.
  if (!isPackagedFunction(function))
    return getScopedHeaderFile(function);
  if (!info_->bd->getCGModel()->getIsFileControlEnabledForVQFcn())
    return getDefaultHeaderFile(function);
  return getMappedHeaderFile(function);
}

std::string FilePackagingHelper::getScopedHeaderFile(const Function& function) const {
  // Null when there is no defining block or it is no subsystem; the function then counts as not
  // global.
  const SubsystemBlock* block = function.getDefiningBlock() ? function.getDefiningBlock()->asSubsystem() : nullptr;
  const bool isModelScoped = VQLangBlocksUtil::BlockIsModelScopedVequorFunction(function.getDefiningBlock());
  const bool isGlobal = block && block->GetVequorFunctionSubsystemIsGlobal();
  const FileNameTable& table = fileNamesOf(info_);
  // In a class model a function that is not global is declared with the class, so this wins over
  // the private header rule below.
  if (contextOf(info_).classSelf() && !isGlobal)
    return table.getFullFileName("ModelHeaderFile");
  if (function.isCalledInThisModel() && function.hasPrivateHeader()) {
    if (isModelScoped)
      return table.getFullFileName("ModelHeaderFile");
    // The compact file format gets no header name here, which makes the parsing loop register
    // none.
    return info_->bd->getIsCompactFileFormat() ? std::string() : table.getFullFileName("ModelPrivateFile");
  }
  return isModelScoped && function.getIsMultiInstance() ? table.getFullFileName("ModelHeaderFile") : std::string();
}

std::string FilePackagingHelper::getDefaultHeaderFile(Function& function) const {
  const VQBlock* block = function.getDefiningBlock();
  const bool isGlobal = block && block->asSubsystem() && block->asSubsystem()->GetVequorFunctionSubsystemIsGlobal();
  // The same class rule as for scoped functions; other functions get a header named after
  // themselves, so a function called update gives update.h.
  if (contextOf(info_).classSelf() && !isGlobal)
    return fileNamesOf(info_).getFullFileName("ModelHeaderFile");
  return getFunctionName(function) + ".h";
}

std::string FilePackagingHelper::getMappedHeaderFile(Function& function) const {
  // Getting the header also enters the function in the function table. This happens before the
  // mapping is read, so functions without a mapped header are entered as well.
  fileNodesOf(info_).addEntryToFunctionTable(getFunctionName(function));
  const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  const std::string header = mapping ? mapping->getCoderMappingHeaderFile(function.getDefiningBlock()) : "";
  if (header.empty())
    return getDefaultHeaderFile(function);
  // An extension given by the user is kept: util becomes util.h, while util.hpp stays as it is.
  return hasExtension(header) ? header : header + ".h";
}

std::string FilePackagingHelper::getSourceFile(const Function& function) const {
  const VqCoderMappingClient* mapping = VqCoderMappingClient::getInstance();
  const std::string source = mapping ? mapping->getCoderMappingSourceFile(function.getDefiningBlock()) : "";
  if (source.empty())
    return fileNamesOf(info_).getFullFileName("ModelSourceFile");
  // The language extension comes without its dot, which is added here: a mapped name ctrl with
  // extension c gives ctrl.c. A name that already has an extension is left alone.
  return hasExtension(source) ? source : source + "." + info_->bd->getCGModel()->getLangFileExt();
}

std::string FilePackagingHelper::getAutosarHeaderFile(Function& function) const {
  // True for any visibility other than global, and for a global function only when it is
  // single-instance and the model is not a class.
  const bool isSharedAcrossInstances = function.getFunctionCompiledVisibility() != FunctionVisibility::Global ||
                                       (!function.getIsMultiInstance() && !contextOf(info_).classSelf());
  if (!isSharedAcrossInstances || function.isDefinedInThisModel() || !function.isCalledInThisModel())
    return {};
  const VqAutosarClient* autosar = VqAutosarClient::getInstance();
  // One caller outside the model mapping that is not a signal invalidation block is enough to need
  // the header. Without an AUTOSAR client only the block type is tested. If there are no callers,
  // or all are ruled out, the result is empty.
  for (const VQBlock* caller : function.callers)
    if (!(autosar && autosar->isFunctionCallerInModelMapping(caller)) &&
        caller->getBlockTypeName() != "SignalInvalidation")
      return getFunctionName(function) + ".h";
  return {};
}

std::pair<std::string, std::string> FilePackagingHelper::getExternalFunctionHeaderFile(Function& function) const {
  std::string name = getFunctionName(function);
  const DefinitionKind kind = function.getDefinitionKind();
  // For any other kind of definition no header is known, and the function keeps its plain name.
  if (kind != DefinitionKind::ReferencedModel && kind != DefinitionKind::OtherModel)
    return {"", name};

  const VQBlock* block = function.getDefiningBlock();
  const bool isFromClassModel =
      block && block->getBlockType() == VQ_MODELREF_BLOCK && block->getReferencedModel().isCppClass;
  // Port functions, and single-instance functions of models that are no class, have a header named
  // after the function. The remaining ones are declared in the header of their owner.
  if (function.getFunctionCompiledVisibility() == FunctionVisibility::Port ||
      (!isFromClassModel && !function.getIsMultiInstance()))
    return {name + ".h", name};
  // Without an owner name no header name can be formed, so the function is reported as having
  // none.
  if (function.getOwnerName().empty())
    return {"", name};
  // A method is registered under its class: step with constructor name Ctrl becomes Ctrl::step.
  // The header name comes from the owner and is not affected.
  if (isFromClassModel)
    name = block->getReferencedModel().constructorName + "::" + name;
  return {function.getOwnerName() + ".h", name};
}

} // namespace VQCG
