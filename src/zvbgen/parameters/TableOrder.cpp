// The system that owns each element of the table, and the order that follows from it.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/PointerPool.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "zvbgen/parameters/TableBuild.h"

namespace {

using RefKind = vqParamRefNode::Kind;

/// The subsystem that stands for the model takes the model's arguments, and lies in no system.
VqCallGraphNode* graphicalParentNode(const VQBlock* block) {
  return block->getGraph() ? gcg_BlockParentNode(block) : block->getCompBd()->getCallGraph()->getRootNode();
}

VqCallGraphNode* structureNodeOf(const VQBlock* block) {
  return graphicalParentNode(block)->getHStructCGNode();
}

class OwnerChooser {
public:
  explicit OwnerChooser(const VQCompBD* cbd)
      : bd_(cbd->getRootBD()), root_(cbd->getCallGraph()->getRootNode()),
        base_(bd_->isModelReferenceTarget() ? mdlref::ModelrefGetBasesysCgNode(cbd) : root_) {}

  void assign(vqAggParamTableEl& element) const {
    VQ_ASSERT(element.ownerCGNode == nullptr);
    const vqParam* prm = element.paramLink;
    const bool isModelWide = gbd_PrmTuningMode(bd_) == PrmTuningMode::Inlined && !prm->getFieldInInstP();
    if (isModelWide)
      element.ownerCGNode = element.section == AGG_TBL_SEC_TUNABLE ? base_ : root_;
    else
      element.ownerCGNode = instanceOwner(element);

    const bool linksOwner = !isModelWide && (gsp_paramType(prm) == RUN_TIME_PARAM || gsp_isTunableCollapsedWSPrm(prm));
    for (vqParamRefNode& reference : element.bRefList) {
      if (reference.kind == RefKind::NoBlock)
        continue;
      reference.refCGNode = structureNodeOf(reference.block);
      if (linksOwner && reference.kind == RefKind::Block)
        reference.refCGNode->setParameterOwner(element.ownerCGNode);
    }
  }

private:
  VqCallGraphNode* instanceOwner(const vqAggParamTableEl& element) const {
    const vqParam* prm = element.paramLink;
    if (gsp_paramType(prm) == WS_PARAM)
      return gsp_isTunableCollapsedWSPrm(prm) ? structureNodeOf(gsp_vqBlockOwner(prm)) : base_;
    VQ_ASSERT_MSG(gsp_paramType(prm) == RUN_TIME_PARAM, "Unexpected parameter type");

    const ZVBCG::ZVBContext* context = bd_->getZVBContext();
    const VQCG::VequorPointerParameterMaps* pointers = context ? context->getVequorPointerParameterMaps() : nullptr;
    if (element.isMdlRefGlobal || gsp_isConstRTP(prm) ||
        (pointers && pointers->isSynthesizedParamForVequorPointer(prm)))
      return base_;
    return element.firstBlock() ? structureNodeOf(element.firstBlock()) : root_;
  }

  const VQRootBD* bd_;
  VqCallGraphNode* root_;
  VqCallGraphNode* base_;
};

template <class Key>
int threeWay(const Key& first, const Key& second) {
  return first < second ? -1 : second < first;
}

int compareDataTypes(const vqAggParamTableEl& first, const vqAggParamTableEl& second) {
  if (!first.firstBlock() || !second.firstBlock())
    return 0;
  const DataTypeTable* types = gsp_DataTypeTableInternal(first.paramLink);
  const auto keyOf = [&](const vqAggParamTableEl& element) {
    const DTypeId type = DtGetDataTypeIdAliasedThruTo(types, DtIdOrDouble(gsp_dataTypeId(element.paramLink)));
    VQ_ASSERT(type != VQ_INVALID_DTYPE_ID);
    return std::pair(-DtGetDataTypeSize(types, type), std::string_view(DtGetDataTypeName(types, type)));
  };
  return threeWay(keyOf(first), keyOf(second));
}

int compareFirstUses(const vqAggParamTableEl& first, const vqAggParamTableEl& second) {
  const VQBlock* block1 = first.firstBlock();
  const VQBlock* block2 = second.firstBlock();
  if (!block1 || !block2)
    return 0;
  const bool areOutports = block1->getBlockType() == VQ_OUTPORT_BLOCK && block2->getBlockType() == VQ_OUTPORT_BLOCK;
  const auto keyOf = [&](const vqParamRefNode& use) {
    const bdCompInfo* system = graphicalParentNode(use.block)->getCompInfo();
    return std::tuple(system->getSystemNumber(), system->positionOf(use.block),
                      areOutports ? GetOutputPortNumber(use.block) : 0, use.paramIdx);
  };
  return threeWay(keyOf(first.bRefList.front()), keyOf(second.bRefList.front()));
}

} // namespace

void assignCommonParent(vqAggParamTableEl& element) {
  element.refsShareGraphicalParent = true;
  VqCallGraphNode*& common = element.commonParentCGNode;
  for (const vqParamRefNode& reference : element.bRefList) {
    if (reference.kind == RefKind::NoBlock)
      continue;
    VqCallGraphNode* parent = graphicalParentNode(reference.block);
    if (common && parent != common) {
      parent = VqFcnCallMgr::VQCallGraph::getLowestCommonParent(common, parent);
      VQ_ASSERT(parent != nullptr);
      element.refsShareGraphicalParent = false;
    }
    common = parent;
  }
}

void assignOwnerNodes(const VQCompBD* cbd, vqAggParamTable& table) {
  const OwnerChooser chooser(cbd);
  for (vqAggParamTableEl& element : table.table)
    chooser.assign(element);

  const VQRootBD* bd = cbd->getRootBD();
  if (!bd->getZVBMultiInstanceKVTCode() && !bd->isLVTMallocTarget())
    for (const bdCompInfo* system : vqCGSysList(cbd))
      system->getChildCallGraph()->setParameterOwner(nullptr);
}

int compareAggTblEls(const vqAggParamTableEl& first, const vqAggParamTableEl& second) {
  const auto placeOf = [](const vqAggParamTableEl& element) {
    const bool isRunTime = gsp_paramType(element.paramLink) == RUN_TIME_PARAM;
    return std::tuple(element.section, -element.ownerCGNode->getCompInfo()->getSystemNumber(), isRunTime,
                      !isRunTime && gsp_isTunableCollapsedWSPrm(element.paramLink));
  };
  if (const int order = threeWay(placeOf(first), placeOf(second)))
    return order;
  if (const int order = compareDataTypes(first, second))
    return order;
  if (const int order = threeWay(gsp_complexSignal(first.paramLink), gsp_complexSignal(second.paramLink)))
    return order;

  const int byName = gsp_name(first.paramLink).compare(gsp_name(second.paramLink));
  if (byName != 0 && gsp_paramType(first.paramLink) == WS_PARAM)
    return byName;
  const int byUse = compareFirstUses(first, second);
  return byUse != 0 ? byUse : byName;
}
