// The common answers of the library's var groups, read through the call-graph node that owns their data.
#include "VQCG/var_groups/VarGroupImpl.h"

#include "cgmodel/CGModel.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Ctx.h"
#include "ir/Type.h"
#include "ir/TypeFactory.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/identifiers/GlobalVariableNames.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/zvbcg/ClassInterface.h"
#include "zvbcg/var_groups/Elements.h"

#include <boost/algorithm/string/case_conv.hpp>

namespace VQCG {
namespace VarGroupHelper {

// Answers the questions that all library var groups share by asking the call-graph node, the
// context and the model at the time of the call. CallGraphInterface wraps the node and redirects
// some questions to its first instance, because instances of a reused system share their module
// and reuse code. VarGroupImpl builds type names, pointer access and element numbers on top of it,
// calling virtual methods such as isPerInstanceData and VarHStructStartIdx that the derived kinds
// supply. The one lasting step is addBusPointerFieldElements, which adds variables to the context
// and runs once per group.
bool CallGraphInterface::isRootNode() const {
  return node_->isRootNode();
}

bool CallGraphInterface::isModelRefNode() const {
  return node_->isModelRefNode();
}

int CallGraphInterface::getSystemIdx() const {
  return node_->getSystemIdx();
}

int CallGraphInterface::getNodeInstanceIdx() const {
  return node_->getInstanceIdx();
}

// Taken from the first instance, so that every instance of a system gives isMultiInstance the same
// answer.
int CallGraphInterface::getReuseCode() const {
  return node_->getFirstInstance()->getZVBSystemCode();
}

SubsystemBlock* CallGraphInterface::getSubsystemBlock() const {
  return node_->getSubsystemBlock();
}

int CallGraphInterface::getModuleIdx() const {
  return node_->getFirstInstance()->getModuleIdx();
}

bool CallGraphInterface::hasOwnDataScope() const {
  return node_->hasOwnDataScope();
}

bdCompInfo* CallGraphInterface::getCompInfo() const {
  return node_->getCompInfo();
}

int CallGraphInterface::getBlockIOStartIdx() const {
  // Each instance of a reused system holds its own block outputs; a node without records of its own has those of its
  // first instance.
  const zvbCompInfo* info = node_->getCompInfo() ? node_->getCompInfo()->getZvbCompInfo() : nullptr;
  // Falling back to the first instance requires that instance to have compile information, as it
  // is dereferenced without a test.
  if (!info)
    info = node_->getFirstInstance()->getCompInfo()->getZvbCompInfo();
  VQ_ASSERT_MSG(info != nullptr, "zvbCI != nullptr");
  return info->blockIO.first;
}

bool CallGraphInterface::hasNonreusedHierarchy() const {
  return ::hasNonreusedHierarchy(node_);
}

} // namespace VarGroupHelper

VarGroupImpl::VarGroupImpl(std::unique_ptr<VarGroupHelper::CallGraphInterface> cg, ZVBCG::ZVBContext* context,
                           int index, std::string name)
    : ZVBCGVarGroup(context, index, std::move(name)), fCg(std::move(cg)) {}

// The node itself must have compile information here; unlike getBlockIOStartIdx, there is no
// fallback to the first instance.
const VQCompBD* VarGroupImpl::getCompBD() const {
  return fCg->getCompInfo()->getCompBD();
}

CG::Type* VarGroupImpl::createType(CG::TypeFactory* factory) {
  CG::Type* type = ZVBCGVarGroup::createType(factory);
  if (!type)
    return nullptr;
  // Inside a class the types of the model's data live in the class's namespace; shared library code has none.
  const std::string classNamespace = ZVBCG::getModelClassNamespace(getCompBD());
  if (!classNamespace.empty() && !getParentModule()->isContainedWithinRLS())
    type->setNamespace(classNamespace);
  return type;
}

int VarGroupImpl::getCallGraphInstanceIdx() const {
  const int instIdx = fCg->getNodeInstanceIdx();
  // A group index of 0 or below is not compared. A group index of 2 must meet a node index of 2;
  // the node's index is returned in either case.
  VQ_VERIFY_MSG(getInstanceIdx() <= 0 || instIdx == getInstanceIdx(),
                "getInstanceIdx() <= 0 || static_cast<size_t>(instIdx) == getInstanceIdx()");
  return instIdx;
}

ZVBCG::ZVBCGModule* VarGroupImpl::getParentModule() const {
  const int moduleIdx = fCg->getModuleIdx();
  // An unknown module is a broken precondition here, whereas moduleSlotOf treats it as having no
  // slot.
  VQ_ASSERT(moduleIdx >= 0);
  return getZVBContext()->getModule(moduleIdx);
}

bool VarGroupImpl::isMultiInstance() const {
  // An ordinary system is decided by its reuse code alone. The model's settings count only for the
  // nodes that stand for a whole model, the root and the model-reference node.
  if (!fCg->isRootNode() && !fCg->isModelRefNode())
    return fCg->getReuseCode() == ZVBSYS_REUSED_FCN;
  const CGModel* model = getZVBContext()->getCGModel();
  if (model->isMultiInstanceModel())
    return true;
  return model->getIsModelReferenceTarget() && model->getRootBD()->getOKToMultiInstanceModelReference();
}

bool VarGroupImpl::isReusableLibrarySubsystem() const {
  const SubsystemBlock* subsystem = fCg->getSubsystemBlock();
  return subsystem && subsystem->IsReusableLibrarySS();
}

bool VarGroupImpl::getTreatAsStandalone() const {
  const SubsystemBlock* subsystem = fCg->getSubsystemBlock();
  return subsystem && subsystem->getTreatAsStandalone();
}

bool VarGroupImpl::isAccessedThroughPointer() const {
  // Data below the root is never reached by pointer under this common rule; kinds that need it
  // there override the method.
  if (!fCg->isRootNode())
    return false;
  const ZVBCG::ZVBContext* context = getZVBContext();
  if (context->machineDataInGlobalGroups() || context->rootGroupsByPointerFlag() || context->rootDataByPointerFlag())
    return true;
  // isPerInstanceData is virtual, so this clause depends on the kind: data that the instances
  // share does not become pointer-accessed through it.
  return context->autoDataOutsideModelFile() && !context->classSelf() && isPerInstanceData();
}

bool VarGroupImpl::isBuildSubsystemNode() const {
  const SubsystemBlock* subsystem = fCg->getSubsystemBlock();
  const std::string& buildPath = getZVBContext()->getCGModel()->getSubsystemPathForRightClickBuild();
  // An empty build path means that no subsystem was picked for the build, so it must not match a
  // block.
  return subsystem && !buildPath.empty() && subsystem->getFullPath() == buildPath;
}

void VarGroupImpl::computeTypeName() {
  const VQRootBD* root = getCompBD()->getRootBD();
  const bool useRootName = useRootNameForCPPMdlRefNode() && root->getIsCPPClassGenMode() && fCg->isModelRefNode();
  // Only a hierarchical group below the root takes its system's own type name, cut to 256
  // characters, so a name of 300 loses its last 44. Flat groups, the root, and model-reference
  // nodes in C++ class mode whose kind asks for the root name use the model's identifier table,
  // which may give an empty name.
  std::string name = isHierarchical() && !useRootName && !fCg->isRootNode()
                         ? getSubsystemType().substr(0, kStructureNameLimit)
                         : lookupGlobalName(getTypeNameKey());
  setTypeName(getZVBContext()->GetCGIRContext()->cgString(name));
}

unsigned VarGroupImpl::getVarGroupElementIdx(int index, const CG::Var*) const {
  // Turns a record index into an element number. With a start of 10 and an offset of 0, record 12
  // becomes element 2; where the offset equals the start, as for block I/O, the two cancel and 12
  // stays 12.
  return static_cast<unsigned>(index - VarHStructStartIdx() + getGlobalOffset());
}

std::string VarGroupImpl::getVariantExistsMacro() const {
  if (!IsBDConfigForCodeVariants(getCompBD()))
    return {};
  // A group named model_B gives MODEL_B_VARIANT_EXISTS.
  return boost::algorithm::to_upper_copy(name()) + "_VARIANT_EXISTS";
}

void VarGroupImpl::addBusPointerFieldElements() {
  // A second run would create the same members again and map the fields to the new ones, so later
  // calls return at once.
  if (fBusPointerFieldsAdded)
    return;

  // A bus whose fields point at data gets, for each such field, a member of its own that the field is reached through.
  ZVBCG::ZVBContext* context = getZVBContext();
  ZVBCG::BusPointerFieldDataMap& dataMap = context->getBusPointerFieldDataMap();
  const ZVBCG::BusPointerFieldsUtil& util = context->getBusPointerFieldsUtil();
  std::vector<CG::Var*>& vars = context->getVarGroupVars();
  for (ZVBCG::VarGroupElement* element : getElements()) {
    // The emptiness test has to come first, since the type is read through the element's variable.
    if (element->isEmpty() || !util.hasPointerFields(element->var()->type()))
      continue;
    CG::Var* var = element->var();
    const CG::StructType* structure = CG::StructType::cast(var->type());
    VQ_ASSERT_MSG(structure != nullptr, "CG::StructType::isa(elemVarType)");
    for (int field = 0; field < structure->numFields(); ++field) {
      if (!util.treatAsPointer(structure, field))
        continue;
      // The member is of the field's own type; the field is reached through it.
      CG::Var* data = cg_var_create(var->scope(), structure->fieldType(field),
                                    util.generatePtrDataFieldName(context, var->name(), structure->fieldName(field)));
      // The variable is appended before it is tagged, so the count in its tag includes it: with 4
      // variables already present, the new one is tagged with 5.
      vars.push_back(data);
      zvbCreateVarTag(data, ZVBCG::ZVB_CG_VARGROUP_VAR, vq::count(vars));
      // The new element repeats the record index and element type of the bus it belongs to, so
      // both stand for the same model record; the map then leads from the bus field to this
      // element.
      ZVBCG::VarGroupElement* dataElement =
          ZVBCG::createGenericElement(this, element->getRecordIndex(), element->getVarGroupElementType(), data);
      dataMap.mapVarGroupElemPointerToData(this, element, field, dataElement);
    }
  }
  fBusPointerFieldsAdded = true;
}

const zvbCompInfo& VarGroupImpl::getFirstInstanceCompInfo() const {
  // Callers may ask only for a node with its own data scope, and for a flat kind only at the root.
  // The reference returned is to the first instance's record, not to a copy.
  VQ_ASSERT_MSG(fCg->getCg()->hasOwnDataScope(), "fCg->getCg()->hasOwnDataScope()");
  VQ_ASSERT_MSG(ZVBCG::isHierarchicalVarGroup(getCategory()) || fCg->isRootNode(),
                "RootNodeOrHierVGType(fCg->getCg(), getCategory())");
  const bdCompInfo* ciFirst = fCg->getCg()->getFirstInstance()->getCompInfo();
  VQ_ASSERT(ciFirst != nullptr);
  const zvbCompInfo* zvbCI = ciFirst->getZvbCompInfo();
  VQ_ASSERT(zvbCI != nullptr);
  return *zvbCI;
}

std::string VarGroupImpl::lookupGlobalName(const std::string& key) const {
  const GlobalVariableNames* names = getGlobalVariableNames(getCompBD()->getRootBD());
  // A missing table and a missing key both give an empty string, so callers can't tell them apart.
  return names ? names->lookupIdentifier(key).value_or("") : "";
}

} // namespace VQCG
