// Enter the types, variables and access functions of a build in the symbol tables of its file node manager.
#include "cgmodel/packaging/PackagingHandlers.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Type.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"

namespace VQCG {
namespace {

std::string modelFile(const ZVBCG::ZVBContext* context, std::string_view key) {
  return getFilePackagingManager(context->getRootBlockDiagram()).fileNames.getFullFileName(key);
}

FileNodeManager& fileNodesOf(const ZVBCG::ZVBContext* context) {
  return getFilePackagingManager(context->getRootBlockDiagram()).fileNodes;
}

/// The model's root var groups that have a structure of their own, with or without a coder data group.
template <class Visit>
void forEachRootVarGroup(const ZVBCG::ZVBContext* context, bool withCoderGroup, Visit visit) {
  for (const ZVBCG::ZVBCGVarGroup* group : context->getVequorGlobalVarGroups())
    if (group && !group->parentGroup() && !group->isEmpty() &&
        (group->getCoderDataGroup() != nullptr) == withCoderGroup)
      visit(*group);
}

} // namespace

FileNodeManager& FilePackagingTypesHandler::getFileNodeManager() const {
  return fileNodesOf(context_);
}

void FilePackagingTypesHandler::handleModelTypes() {
  // A type without a header of its own is declared in the model's types header.
  const VQRootBD* root = context_->getRootBlockDiagram();
  const DataTypeTable* types = root->getDataTypeTable();
  const std::string typesHeader = modelFile(context_, "ModelTypesFile");
  for (DTypeId id = 0; id < GetNumDataTypes(types); ++id) {
    if (CheckForBuiltInDataType(id))
      continue;
    const std::string header = vqprmeng::dtGetDataTypeHeaderFile(types, id);
    getFileNodeManager().updateGlobalSymbolTable(DtGetDataTypeName(types, id), header.empty() ? typesHeader : header);
  }
  handleModelrefTypes(root->getCompBd());
}

void FilePackagingTypesHandler::updateSymbolicDimsSymbols(const CG::Type* matrixType,
                                                          const std::set<std::string>& symbols) {
  dimensionSymbols_[matrixType].insert(symbols.begin(), symbols.end());
}

std::vector<std::string> FilePackagingTypesHandler::getSymbolsForDataType(const CG::Type* type) const {
  // The dimension symbols of every matrix level, then the name of the structure, enumeration or class within.
  std::vector<std::string> symbols;
  while (type) {
    if (const auto found = dimensionSymbols_.find(type); found != dimensionSymbols_.end())
      symbols.insert(symbols.end(), found->second.begin(), found->second.end());
    if (const auto* matrix = CG::MatrixType::cast(type))
      type = matrix->base();
    else if (const auto* pointer = CG::PointerType::cast(type))
      type = pointer->base();
    else if (const auto* complex = CG::ComplexType::cast(type))
      type = complex->base();
    else
      break;
  }
  if (type && (CG::StructType::cast(type) || CG::EnumType::cast(type) || CG::ClassType::cast(type)) &&
      !type->name().empty())
    symbols.push_back(type->name());
  return symbols;
}

void FilePackagingVarsHandler::handleCoderDataGroupVars() const {
  const std::string header = modelFile(context_, "ModelHeaderFile");
  forEachRootVarGroup(context_, /*withCoderGroup=*/true, [&](const ZVBCG::ZVBCGVarGroup& group) {
    fileNodesOf(context_).updateGlobalSymbolTable(group.name(), header);
  });
}

void FilePackagingVarsHandler::handleStandaloneSystemVars() const {
  // The data of a standalone subsystem lies in groups that are not per instance of the model.
  const std::string header = modelFile(context_, "ModelPrivateFile");
  forEachRootVarGroup(context_, /*withCoderGroup=*/false, [&](const ZVBCG::ZVBCGVarGroup& group) {
    if (!group.predefined() && !group.isPerInstanceData())
      fileNodesOf(context_).updateGlobalSymbolTable(group.name(), header);
  });
}

void FilePackagingVarsHandler::handlePredefinedVarGroupVars() const {
  const std::string header = modelFile(context_, "ModelHeaderFile");
  forEachRootVarGroup(context_, /*withCoderGroup=*/false, [&](const ZVBCG::ZVBCGVarGroup& group) {
    if (group.predefined())
      fileNodesOf(context_).updateGlobalSymbolTable(group.name(), header);
  });
}

void FunctionPackaging::processAccessFunctions() const {
  const CGModel* model = context_->getRootBlockDiagram()->getCGModel();
  if (!model)
    return;
  const std::string header = modelFile(context_, "ModelHeaderFile");
  for (int index = 0; const AccessMethod* method = model->getAccessMethod(index); ++index)
    fileNodesOf(context_).updateGlobalSymbolTable(method->name, header);
}

} // namespace VQCG
