// The emitters that finish a build. They write no C: each keeps in the file repository what it was handed.
#include "cgmodel/packaging/Emitters.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Fcn.h"
#include "ir/Type.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/modules/SystemFcns.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"

namespace VQCG {
namespace {

// The repository hangs off the root diagram, so emitters whose contexts share a root write to the
// same one. Each emitter assigns its own section whole, so a repeated call replaces the earlier
// lines instead of adding to them.
VQCGFileRepository& repositoryOf(const ZVBCG::ZVBContext* context) {
  return getFilePackagingManager(context->getRootBlockDiagram()).repository;
}

/// The names of the model's own data types, in the order of its table.
std::vector<std::string> modelDataTypeNames(const VQRootBD* root) {
  const DataTypeTable* types = root->getDataTypeTable();
  std::vector<std::string> names;
  // Built-in types share the id range with the model's own and are skipped, so a name's position
  // in the result is not its type id.
  for (DTypeId id = 0; id < GetNumDataTypes(types); ++id)
    if (!CheckForBuiltInDataType(id))
      names.push_back(DtGetDataTypeName(types, id));
  return names;
}

} // namespace

namespace VQCGFileRepositoryEmitter {

void EmitDataTypes(const ZVBCG::ZVBContext* context) {
  repositoryOf(context).sections["data types"] = modelDataTypeNames(context->getRootBlockDiagram());
}

void EmitSystemHierarchyComment(const ZVBCG::ZVBContext* context) {
  // "<Root>" is the model; each other system goes by its number and path.
  const VQRootBD* root = context->getRootBlockDiagram();
  std::vector<std::string> lines{"'<Root>' : '" + root->getName() + "'"};
  // Systems without a subsystem block, or whose block has no positive number, get no line. A block
  // numbered 3 with the path "m/Sub" gives '<S3>' : 'm/Sub'.
  for (const bdCompInfo* system : vqCGSysList(root->getCompBd()))
    if (const SubsystemBlock* block = system->getSubsystemBlock(); block && block->getZVBid() > 0)
      lines.push_back("'<S" + std::to_string(block->getZVBid()) + ">' : '" + block->getFullPath() + "'");
  repositoryOf(context).sections["system hierarchy"] = std::move(lines);
}

} // namespace VQCGFileRepositoryEmitter

void VQCGTypeHandlerCreator::serializeTypes() const {
  const VQRootBD* root = context_->getRootBlockDiagram();
  const DataTypeTable* types = root->getDataTypeTable();
  std::vector<std::string> shared;
  // Without a model the list stays empty, but the section is still written, which clears what an
  // earlier call left there.
  if (const CGModel* model = root->getCGModel())
    for (const int id : model->typesUsedBySharedEntities)
      shared.push_back(DtGetDataTypeName(types, id));
  repositoryOf(context_).sections["shared types"] = std::move(shared);
}

// Fills the state that emitClassType reads. The class type is made once and kept, while both lists
// are rebuilt on each call, so a config that leaves out data or methods empties that list.
void ModelClassTypeEmitter::createClassType(const Config& config) {
  if (!classType_)
    classType_ = CG::TypeFactory(context_->GetCGIRContext()).classType(context_->getModelClassName());
  dataMembers_.clear();
  methods_.clear();
  if (config.includeData)
    for (const ZVBCG::ZVBCGVarGroup* group : context_->getVequorGlobalVarGroups())
      if (shouldIncludeVargroupInModelClass(group))
        dataMembers_.push_back(group);
  if (config.includeMethods)
    if (const ZVBCG::ZVBCGModule* module = context_->getBaseSystemModule(); module && module->getRootFcnConst())
      for (const FcnSetEntry& entry : module->getRootFcnConst()->getEntries())
        if (entry.fcn && !entry.isExportedVequorFcn)
          methods_.push_back(entry.name);
}

void ModelClassTypeEmitter::emitClassType() const {
  // Until createClassType has run there is no class type, and the section is left untouched.
  if (!classType_)
    return;
  std::vector<std::string> lines{"class " + classType_->name()};
  for (const ZVBCG::ZVBCGVarGroup* group : dataMembers_)
    lines.push_back("member " + group->name());
  for (const std::string& method : methods_)
    lines.push_back("method " + method);
  repositoryOf(context_).sections["model class"] = std::move(lines);
}

// A group with a parent is refused, so only top-level groups are listed as members.
bool ModelClassTypeEmitter::shouldIncludeVargroupInModelClass(const ZVBCG::ZVBCGVarGroup* group) const {
  // The data of one instance lives in the object; what all instances share stays outside it.
  return group && !group->parentGroup() && group->isPerInstanceData() && !group->isSharedByAllInstances();
}

// Groups the exported functions by the integer value of their kind. It takes the entries that
// createClassType passes over, so no entry counts both as a method and as a free function.
std::map<int, std::vector<ModelClassTypeEmitter::FcnDescription>> ModelClassTypeEmitter::getSystemFcnMap() const {
  // The callable functions that the model exports stay free functions beside its class.
  std::map<int, std::vector<FcnDescription>> functions;
  // The constructor goes in before the module is checked, so it is returned even when there is no
  // module or root function set.
  if (modelConstructor_)
    functions[kModelConstructorKey].push_back(*modelConstructor_);
  const ZVBCG::ZVBCGModule* module = context_->getBaseSystemModule();
  if (!module || !module->getRootFcnConst())
    return functions;
  for (const FcnSetEntry& entry : module->getRootFcnConst()->getEntries()) {
    if (!entry.fcn || !entry.isExportedVequorFcn)
      continue;
    FcnDescription description{entry.name, {}};
    // Arguments keep the order of the function's inputs.
    for (CG::Var* input : entry.fcn->inputs())
      description.args.push_back({input->name(), input->type(), input->isReadOnly(), nullptr});
    // Several functions of one kind share a key and stay in entry order.
    functions[static_cast<int>(entry.kind)].push_back(std::move(description));
  }
  return functions;
}

} // namespace VQCG
