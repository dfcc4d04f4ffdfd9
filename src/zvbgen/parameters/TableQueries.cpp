// Questions about the built table, and about where its parameters live.

#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/types/DataValues.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "vqcg_impl/parameters/ParameterTable.h"

namespace {

// A parameter with an element of its own yields just that one. Otherwise the workspace parameters
// in its dialog expressions are followed to their elements; one that is used twice appears twice,
// and a parameter with no such expressions gives an empty list.
std::vector<const vqAggParamTableEl*> elementsBehind(const VQBlock* block, const vqParam* prm) {
  if (prm->getAggPrmTblEl())
    return {prm->getAggPrmTblEl()};
  std::vector<const vqAggParamTableEl*> elements;
  for (int position = 0; position < gsp_nDialogParamIndices(prm); ++position) {
    const vqParam* dialog = block->parameters.findDialog(gsp_logicalDlgParamIndex(prm, position));
    if (const AST* expression = dialog ? dialog->getEDPParamMap() : nullptr) {
      for (const vqParam* used : GetWSParams(expression)) {
        // A workspace parameter pooled into another has its value stored there, so the element
        // hangs on the destination.
        const vqParam* stored = used->getWSPPooledDstPrm() ? used->getWSPPooledDstPrm() : used;
        VQ_ASSERT(stored->getAggPrmTblEl() != nullptr);
        elements.push_back(stored->getAggPrmTblEl());
      }
    }
  }
  return elements;
}

// Makes a 1-by-N structure array, with N zero for an empty list. The index is the zero-based one
// that the table's elements carry.
krArrayPtr describeElements(const std::vector<const vqAggParamTableEl*>& elements) {
  const krArrayPtr list = krCreateStructMatrix(1, elements.size(), {"elIdx", "name"});
  for (std::size_t index = 0; index < elements.size(); ++index) {
    list->setField(index, "elIdx", krCreateDoubleScalar(elements[index]->index));
    list->setField(index, "name", krCreateString(gsp_name(elements[index]->paramLink)));
  }
  return list;
}

std::string ownerPath(const VQBlock* block) {
  return getFormattedBlockPath(block, kPathWithoutHiddenLevels);
}

/// The subsystem that the user drew, of which this one may be a hidden part.
const SubsystemBlock* drawnInstance(const SubsystemBlock* subsystem) {
  // Climbs while the subsystem is synthesized, but stops at the topmost one, so the result is
  // never null.
  while (subsystem->getGrSynthesizedBlock() && subsystem->getParent())
    subsystem = subsystem->getParent();
  return subsystem;
}

bool isArgumentOfModelBlock(const vqParam* prm) {
  const VQBlock* owner = gsp_paramType(prm) == RUN_TIME_PARAM ? gsp_vqBlockOwner(prm) : nullptr;
  if (!owner || owner->getBlockType() != VQ_MODELREF_BLOCK)
    return false;
  const auto numInstanceParameters =
      std::ranges::count(owner->getReferencedModel().parameters, ModelParamInterfaceType::InstanceParameter,
                         &ReferencedModel::Parameter::type);
  // Compares the position in the dialog with the number of instance parameters, which relies on
  // those coming first. With two of them, positions 0 and 1 are arguments and position 2 is not,
  // unless its name belongs to a grouped argument.
  return gsp_logicalDlgParamIndex(prm, 0) < numInstanceParameters ||
         mdlref::vqParamIsGroupedModelArgumentInChild(owner, gsp_name(prm));
}

bool isGlobalWithLegacyDefault(const vqParam* prm, const VQCompBD* cbd) {
  if (!cbd->configForPureZVB() || !prm->getIsGlobal() || isExportedStorageClass(gsp_filteredStorageClass(prm)))
    return false;
  const VQCG::CoderDataGroup* group = gsp_defaultCoderGroup(cbd->getRootBD(), prm);
  return group && group->getIsLegacyStorageClass();
}

} // namespace

// Needs a built table. The start and the count describe the same run of elements as the span.
AggTableSectionInfo GetRunTimeParamTblSectionInfo(const VQCompBD* cbd, AggTableSection section) {
  vqAggParamTable* table = cbd->getParamRefTable();
  VQ_ASSERT(table != nullptr);
  return {table->section(section), table->sectionStart(section), table->sectionNumEls[section]};
}

std::shared_ptr<krArray> get_runTimeParamAggTblEls(const VQBlock* block) {
  if (!block->getGrBlockDiagram() || !block->getCompBd()->getParamRefTable())
    return nullptr;
  const auto cells = std::make_shared<krArray>(krCELL_CLASS, krArray::Dims{block->parameters.runTime.size(), 1});
  for (int index = 0; index < block->getCompNumRTPs(); ++index) {
    const vqParam* prm = block->getCompRTP(index);
    // A missing run-time parameter still fills its cell, with an empty array, so that cell
    // positions keep matching parameter positions.
    cells->setCell(index, prm ? describeElements(elementsBehind(block, prm)) : krCreateEmptyArray());
  }
  return cells;
}

bool gpt_IsModelArgument(const vqAggParamTableEl* element, const VQCompBD* cbd) {
  if (!cbd->getRootBD()->isModelReferenceTarget() || !element->firstRefIs(vqParamRefNode::Kind::ModelArgument) ||
      element->firstBlock() != cbd->getRootSubsystem())
    return false;
  // A model argument is expected to have exactly one reference, the root subsystem itself; a
  // second one means the table was filled wrongly.
  VQ_VERIFY_MSG(element->bRefList.size() == 1, "nullptr == refList->next");
  return true;
}

// A parameter that is not global returns its own object even when that is null. The coder data is
// consulted only for a global parameter that has none.
krArray* getParamObject(const vqParam* prm) {
  if (prm->getWSPParamObj() || !prm->getIsGlobal())
    return prm->getWSPParamObj();
  return GetCoderDIForParam(gsp_blockDiagram(prm), prm)->getDataObject().get();
}

// A complex parameter is never reported as zero, even if both of its parts are, and neither is one
// whose data is held as an array object. A string counts as zero when its text is empty.
bool ParamIsRealZero(const VQTypeSys::DataTypeTable* types, const vqParam* prm) {
  const DTypeId type = DtIdOrDouble(gsp_dataTypeId(prm));
  const VqArray& value = prm->getPrmDataAttribs()->value;
  if (gsp_complexSignal(prm) || gsp_dataFormat(prm) == PRM_DATA_KR_ARRAY)
    return false;
  return types->IsStringDataType(type) ? value.getText().empty()
                                       : !DtCheckIfNonZeroArray(types, value.bytes.data(), gsp_width(prm), type);
}

// Emplacing keeps the entry that is already there, so the first block recorded for a path wins and
// later ones are ignored.
void vqRecordFirstInstanceVirtualSSBlock(const vqAggParamTable* table, const VQBlock* virtualSSBlock) {
  VQ_ASSERT(virtualSSBlock->getGrVirtualBlock());
  table->firstInstanceVirtualSSBlockHash.emplace(ownerPath(virtualSSBlock), virtualSSBlock);
}

// The call graph gives the first instance of a nonvirtual block or an outport directly. A virtual
// subsystem is instead found by its path, through the blocks recorded by
// vqRecordFirstInstanceVirtualSSBlock, which must have run for it before.
const VQBlock* vqFindFirstInstanceOwningBlock(const vqAggParamTableEl* element) {
  const vqParam* prm = element->paramLink;
  VQ_ASSERT(gsp_paramType(prm) == RUN_TIME_PARAM || gsp_isTunableCollapsedWSPrm(prm));
  const VQBlock* owner = gsp_vqBlockOwner(prm);
  if (!owner->getGrVirtualBlock() || owner->getBlockType() == VQ_OUTPORT_BLOCK)
    return gcg_FirstInstanceBlock(owner);

  VQ_ASSERT(owner->getBlockType() == VQ_SUBSYSTEM_BLOCK);
  const SubsystemBlock* parent = owner->getNonVirtualParent();
  // Without a nonvirtual parent, or inside a parent that is not a further instance, the block is
  // already the first one.
  if (!parent || !gcg_SubsystemNode(parent)->isFurtherInstance())
    return owner;

  const std::string path = ownerPath(owner);
  const std::string instancePath = ownerPath(drawnInstance(parent));
  VQ_ASSERT(path.starts_with(instancePath));
  const SubsystemBlock* first = drawnInstance(gcg_SubsystemNode(parent)->getFirstInstance()->getSubsystemBlock());
  const vqAggParamTable* tbl = owner->getCompBd()->getParamRefTable();
  // Swaps the path of this instance for that of the first and keeps the rest. If the owner is
  // m/B/V, its instance m/B and the first instance m/A, the key is m/A/V. Both instance paths
  // start from the drawn subsystem, so that hidden levels cannot upset the prefix.
  const auto iter = tbl->firstInstanceVirtualSSBlockHash.find(ownerPath(first) + path.substr(instancePath.size()));
  VQ_ASSERT_MSG(iter != tbl->firstInstanceVirtualSSBlockHash.end(),
                "iter != tbl->firstInstanceVirtualSSBlockHash->end()");
  return iter->second;
}

bool isParamUnstructured(const vqParam* prm, const VQCompBD* cbd) {
  const ZVBCG::ZVBContext* context = cbd->getRootBD()->getZVBContext();
  if (context->retainsBlockFunctions() ||
      (gsp_paramType(prm) == RUN_TIME_PARAM && prm->getPrmDataAttribs()->index == -1))
    return false;
  if (!cbd->ignoreInstP()) {
    // Asked before the public flag, so an argument of a model block is unstructured even if it is
    // public. Both tests are skipped when the diagram ignores instance parameters.
    if (isArgumentOfModelBlock(prm))
      return true;
    if (prm->getIsPublic())
      return false;
  }
  // What remains are workspace parameters that are not tunable collapsed ones. They count only if
  // root port data objects are synthesized or the diagram has model blocks, and a global under a
  // legacy default is left out.
  return gsp_paramType(prm) == WS_PARAM && !gsp_isTunableCollapsedWSPrm(prm) &&
         (context->synthesizesRootPortDataObjects() || !mdlref::getModelBlocks(cbd).empty()) &&
         !isGlobalWithLegacyDefault(prm, cbd);
}

bool VarProperties::isMemberOfConstantVargroup(const CG::Var* var, const VQRootBD* bd) {
  const ZVBCG::ZVBCGVarGroup* group = bd->getZVBContext()->GetVarGroupForCGVar(var);
  // The constant structure may be several levels up, so the climb goes on to the outermost group.
  // A variable without a group ends the loop at once and gives false.
  while (group && group->getCategory() != VQCG::tConstBlockIOStruct)
    group = group->getParentVarGroup();
  return group != nullptr;
}
