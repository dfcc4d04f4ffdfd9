// The variant conditions of blocks, systems and the copies of a system's code, as the preprocessor reads them, and
// the variant fields of a "System" record.

#include "vqcg_impl/systems/VariantConditions.h"

#include "clients/dictionary/StoragePackages.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "numeric/DataObject.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "symbolic/BlockVariants.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/writer/Requirements.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <map>
#include <set>

namespace {

constexpr std::string_view kRootTag = "<Root>";

VQ::VCService& conditions() {
  return VQ::VCService::getInstance();
}

std::string fixedForSystemConst(const VQCompBD* cbd, std::string_view condition) {
  return vqcomp::InlineVariantUtils::fixVariantConditionForSystemConst(cbd, condition);
}

/// The node itself, then the further instances that its first instance lists.
std::vector<const VqCallGraphNode*> copiesOf(const VqCallGraphNode* node) {
  std::vector<const VqCallGraphNode*> copies{node};
  for (const VqCallGraphNode* copy : node->getFirstInstance()->getFurtherInstances())
    copies.push_back(copy);
  return copies;
}

/// The compile information of the system whose graph holds the block.
const bdCompInfo* owningSystem(const VQBlock* block) {
  const SubsystemBlock* parent = block->getNonVirtualParent();
  return parent ? parent->GetSubsystemCompInfo() : block->getCompBd()->getRootCompInfo();
}

std::string netInlineCondition(const VariantCodegenMgr& manager, const VqCallGraphNode* copy) {
  return manager.getNetInlineVariantPreprocessorCondition(copy->getSubsystemBlock());
}

/// "[\"a\",\"\",\"b\"]": each text as a quoted string, so that a condition cannot end its element early.
std::string quotedList(const std::vector<std::string>& texts) {
  std::vector<std::string> items;
  items.reserve(texts.size());
  for (const std::string& text : texts)
    items.push_back(vqs::writer::quote(text));
  return "[" + boost::algorithm::join(items, ",") + "]";
}

/// The condition under which some copy exists; empty when one copy exists always.
std::string systemCondition(const VQCompBD* cbd, const VariantCodegenMgr& manager,
                            const std::vector<const VqCallGraphNode*>& copies) {
  std::set<std::string> distinct;
  for (const VqCallGraphNode* copy : copies) {
    const std::string condition = netInlineCondition(manager, copy);
    if (condition.empty())
      return {};
    distinct.insert(fixedForSystemConst(cbd, condition));
  }
  return conditions().simplifyCExprFromCCondition(vqcomp::InlineVariantUtils::FormCondition(distinct));
}

/// An Outport's condition counts for the model's outputs only where its data type can reach the generated code.
bool canCarryCondition(const VQBlock* outport) {
  const DataTypeTable* types = outport->getGrBlockDiagram()->getDataTypeTable();
  const DTypeId type = outport->getInputPort(0)->getDataType();
  return types->isDataTypeIdValid(type) && !types->IsStringDataType(type) && !DtIsDynamicMatrixType(types, type) &&
         !DtIsImageType(types, type);
}

/// The position of the text in the table of root-output conditions, which gets it if it is new.
int conditionIndex(ZVBInfo* info, std::map<std::string, int>& positions, const std::string& text) {
  const auto [found, isNew] = positions.try_emplace(text, vq::count(info->variantConditionTexts));
  if (isNew)
    info->variantConditionTexts.push_back(text);
  return found->second;
}

} // namespace

std::string getVariantCondition(const VQBlock* b) {
  VQ_ASSERT_MSG(b != nullptr, "b != nullptr");
  const VQCompBD* cbd = b->getCompBd();
  const std::string condition = IsBDConfigForCodeVariants(cbd) ? conditions().getCExprRelativeCondString(b) : "";
  return fixedForSystemConst(cbd, condition);
}

std::string getSystemVariantCondition(const VQBlock* b) {
  VQ_ASSERT_MSG(b != nullptr, "b != nullptr");
  const VQCompBD* cbd = b->getCompBd();
  const VqCallGraphNode* node = owningSystem(b)->getChildCallGraph();
  const VariantCodegenMgr* manager = getVariantCodegenMgr(node->getCompBD());
  VQ_ASSERT_MSG(manager != nullptr, "VariantCodegenMgrObj != nullptr");

  VQ::VCService& service = conditions();
  const VQ::VCSymbolicExprId enclosing = service.parseC(netInlineCondition(*manager, node));
  const VQ::VCSymbolicExprId own =
      service.parseC(IsBDConfigForCodeVariants(cbd) ? service.getCExprRelativeCondString(b) : "");
  return fixedForSystemConst(cbd, service.printCExpr(service.AND(enclosing, own, /*simplifyResult=*/true)));
}

std::vector<std::string> getSystemCopyVariantConditions(const SubsystemBlock* b) {
  if (!b)
    return {};
  const VqCallGraphNode* node = b->GetSubsystemCompInfo()->getChildCallGraph();
  const VQCompBD* cbd = b->getCompBd();
  const VariantCodegenMgr* manager = getVariantCodegenMgr(cbd);

  std::vector<std::string> result;
  const auto copies = copiesOf(node);
  result.reserve(copies.size());
  for (const VqCallGraphNode* copy : copies)
    result.push_back(fixedForSystemConst(
        cbd, conditions().printCExpr(manager->getRelativeInlineVariantSymbolicExpr(copy->getSubsystemBlock()))));
  VQ_ASSERT_MSG(vq::count(result) == node->getNumCopies(), "static_cast<int>(ret.size()) == cg->getNumCopies()");
  return result;
}

bool isBlockInactive(const VQBlock* b) {
  VQ_ASSERT_MSG(b != nullptr, "b != nullptr");
  const VQRootBD* bd = b->getGrBlockDiagram();
  const bool isGenericTarget = bd->isLVTTarget() && !bd->getIsKVTTarget();
  if (bd->isRapidAcceleratorSimRunning() || isGenericTarget)
    return !getNetPVCE(b);
  if (bd->BdConfigForInlineVariantRootIORemoval() && !getNetPVCE(b))
    return !isBlockCGVCEActive(b);
  return false;
}

std::string getSubsystemZVBIdTag(const SubsystemBlock* b) {
  if (!b)
    return std::string(kRootTag);
  VQ_ASSERT_MSG(b->getBlockType() == VQ_SUBSYSTEM_BLOCK, "b == nullptr || b->getBlockType() == VQ_SUBSYSTEM_BLOCK");
  const int id = b->getZVBid();
  if (id == 0)
    return std::string(kRootTag);
  if (id == -1)
    return "<S_Inactive>";
  return "<S" + std::to_string(id) + ">";
}

std::string GetHasElementField(const krArray* krSigObj, const VQCompBD* cbd) {
  VQ_ASSERT_MSG(krSigObj != nullptr, "krSigObj != nullptr");
  const VqDataObject* object = vqGetDataObjectFromKrArray(krSigObj);
  VQ_ASSERT_MSG(object && object->getIsStruct(), "VqDataObject::getIsStruct(krSigObj, cbd->getRootBd())");
  (void)cbd;

  std::string name = object->getStructName();
  if (name.empty()) {
    const std::string package = object->getPackageName();
    const std::string storageClass = object->getZVBInfo().getCustomStorageClass();
    const CustomStorageRecord* record = CustomStorageUtils::getCustomStorageRecord(package, storageClass);
    if (record && record->isStructureNameInstSpec)
      name = "rt_" + package + "_" + storageClass;
  }
  if (name.empty())
    return {};
  return boost::algorithm::to_upper_copy(name) + "_TYPE_VARIANT_EXISTS";
}

void VariantWriteSystems(const ZVBInfo* info, vqs::writer::blockDiagram& writer, const bdCompInfo& system) {
  const VQCompBD* cbd = info->cbd;
  const VqCallGraphNode* node = system.getChildCallGraph();
  const VariantCodegenMgr* manager = getVariantCodegenMgr(cbd);
  VQ_ASSERT_MSG(manager != nullptr, "VariantCodegenMgrObj != nullptr");
  const auto copies = copiesOf(node);
  const int numInstances = vq::count(copies);

  const std::string condition = systemCondition(cbd, *manager, copies);
  if (!condition.empty() && !vqsvIsWhitespaceString(condition))
    writer.wrStringParam("SystemInlineVariantPreprocessorCondition", condition);

  std::vector<std::string> netConditions;
  bool anyNetCondition = false;
  for (const VqCallGraphNode* copy : copies) {
    std::string net = netInlineCondition(*manager, copy);
    anyNetCondition |= !net.empty();
    netConditions.push_back(net.empty() ? net : fixedForSystemConst(cbd, net));
  }
  if (anyNetCondition) {
    VQ_ASSERT_MSG(vq::count(netConditions) == numInstances, "static_cast<int>(conditionVec.size()) == numInstances");
    writer.wrVector("NetInlineVariantPreprocessorInstanceConditions", numInstances, quotedList(netConditions));
  }

  const std::vector<std::string> relative = getSystemCopyVariantConditions(system.getSubsystemBlock());
  if (std::ranges::any_of(relative, [](const std::string& text) { return !text.empty(); }))
    writer.wrVector("RelativeInlineVariantPreprocessorInstanceConditions", numInstances, quotedList(relative));
}

void computeRootOutportVariantCondition(ZVBInfo* info, const vqGraph* rootGraph, std::vector<int>& outVarCondIdx) {
  if (!IsBDConfigForCodeVariants(info->cbd))
    return;
  VQ_ASSERT_MSG(rootGraph->getNumDataOutputPorts() + 1 == vq::count(outVarCondIdx),
                "graphPortMap->getNumDataOutputPorts() + 1 == static_cast<int>(outVarCondIdx.size())");

  std::map<std::string, int> positions;
  for (int i = 0; i < vq::count(info->variantConditionTexts); ++i)
    positions.try_emplace(info->variantConditionTexts[i], i);

  VQ::VCService& service = conditions();
  VQ::VCSymbolicExprId anyOutput = service.getIdFALSE();
  for (int i = 0; i + 1 < vq::count(outVarCondIdx); ++i) {
    const VQBlock* outport = rootGraph->getOutportBlock(i);
    const std::string condition = boost::algorithm::trim_copy(getVariantCondition(outport));
    if (condition.empty())
      continue;
    outVarCondIdx[i] = conditionIndex(info, positions, condition);
    const VQ::VCSymbolicExprId parsed = service.parseC(condition);
    if (parsed != service.getIdFALSE() && canCarryCondition(outport))
      anyOutput = service.OR(anyOutput, parsed, /*simplifyResult=*/false);
  }
  if (anyOutput == service.getIdFALSE())
    return;
  outVarCondIdx.back() = conditionIndex(info, positions, service.printCExpr(service.simplify(anyOutput)));
}

namespace ZVBCG {

bool IsSubsystemBlockImpl(const VQBlock* block) {
  return block->getBlockType() == VQ_SUBSYSTEM_BLOCK;
}

SubsystemBlockType GetSubsystemBlockTypeImpl(const VQBlock* block) {
  if (!IsSubsystemBlockImpl(block))
    return SubsystemBlockType::None;
  const SubsystemBlock* subsystem = block->asSubsystem();
  if (subsystem->IsLumetraChart())
    return gcg_SubsystemNode(block, block->getGrBlockDiagram())->isInlined() ? SubsystemBlockType::InlinedChart
                                                                             : SubsystemBlockType::ChartFunction;
  const SubsystemType type = subsystem->getSubsystemType();
  if (type == SubsystemType::Atomic && subsystem->getResetPortBlock())
    return SubsystemBlockType::Resettable;
  // The core of a For Each subsystem runs as an atomic one.
  if (type == SubsystemType::ForEachCore)
    return SubsystemBlockType::Atomic;
  const int code = static_cast<int>(type);
  if (code >= 1 && code <= static_cast<int>(SubsystemBlockType::Iterator))
    return static_cast<SubsystemBlockType>(code);
  if (type == SubsystemType::Physical)
    VQ_REPORT("Not a valid subsystem type");
  return SubsystemBlockType::None;
}

std::string GetSubsystemRequirementsImpl(const VQBlock* blk) {
  VQ_ASSERT_MSG(blk->getBlockType() == VQ_SUBSYSTEM_BLOCK, "blk->getBlockType() == VQ_SUBSYSTEM_BLOCK");
  const ZVBInfo* info = blk->getGrBlockDiagram()->getZVBInfo();
  if (!info || !info->reqMgr)
    return {};
  return vq::toUtf8(info->reqMgr->findInherited(blk->getHandle()));
}

} // namespace ZVBCG
