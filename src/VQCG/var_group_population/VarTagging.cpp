// The tags and registrations that the element variables of every var group kind share.
#include "VQCG/var_group_population/VarTagging.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/dictionary/StoragePackages.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "ir/Type.h"
#include "ir/TypeTools.h"
#include "ir/Var.h"
#include "ir_context/TflCGInterface.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/TypeTags.h"
#include "ir_context/var_groups/PopulateVarGroupsFcnIF.h"
#include "ir_context/variables/VarTags.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "symbolic/VCService.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"

#include <boost/numeric/conversion/cast.hpp>

#include <algorithm>
#include <array>

namespace VQCG {
namespace {

void tagNetVariantConditionOf(CG::Var* var, VQ::VariantSubject subject) {
  const auto* opaque = var->type()->getTag<ZVB_CORE::OpaqueTypeTag>();
  if (!opaque || opaque->constructFcn.empty())
    return;
  VQ::VCService& service = VQ::VCService::getInstance();
  const VQ::VCSymbolicExprId condition = service.getNetCondIdx(subject, VQ::VariantConditionType::CodeGeneration);
  if (condition != service.getIdTRUE())
    var->getOrCreateTag<CG::NetVariantConditionTag>()->condition = condition;
}

/// Packages whose custom storage classes of the kind "Other" lay their data out themselves.
bool isPackageWithoutAlignment(const std::string& package) {
  static constexpr std::array<std::string_view, 5> kPackages{"AUTOSAR", "busnor", "TarnixDemos", "Vequor", "zel"};
  return std::find(kPackages.begin(), kPackages.end(), package) != kPackages.end();
}

[[noreturn]] void refuseAlignment(const std::string& name, int alignment) {
  vq::throwError(ZevadUzovurirez::tfl::DataAlignUnsupportedCSC(name, alignment));
}

} // namespace

void ensureNameConfigTagCategory(PopulateVarGroupsFcnIF& vgi) {
  CG::Ctx* ctx = vgi.getZvbCtx()->GetCGIRContext();
  if (!ctx->categoryIsRegistered<ZVBCG::VQNameConfigTag>())
    ctx->registerCategory<ZVBCG::VQNameConfigTag>();
}

void setNameConfigTag(CG::Var* var, std::string sourceName, int portIndex, const VQBlock* block, int varType) {
  ZVBCG::VQNameConfigTag* tag = var->getOrCreateTag<ZVBCG::VQNameConfigTag>();
  VQ_ASSERT_MSG(tag != nullptr, "tag!=nullptr");
  tag->varName = std::move(sourceName);
  tag->portIndex = portIndex;
  tag->block = block;
  tag->varType = varType;
  tag->skipNaming = false;
}

void createZVBCGSrcLocTagForVar(CG::Var* var, ZVBCG::ZVBContext* context, const VQBlock* block,
                                ZVBCG::ModelElementType elementType, std::uint16_t elementIndex) {
  VQ_ASSERT_MSG(var != nullptr && block != nullptr && context != nullptr,
                "aVar != nullptr && aBlk != nullptr && zvbCtx != nullptr");
  // A virtual subsystem leaves no code of its own to point at.
  if (block->getBlockType() == VQ_SUBSYSTEM_BLOCK && block->getGrVirtualBlock())
    return;
  VQ_ASSERT_MSG(var->ctx() != nullptr, "ctx != nullptr");
  var->getOrCreateTag<ZVBCG::ZVBBlockTag>()->locations.push_back(
      {block, static_cast<int>(elementType), static_cast<int>(elementIndex)});
}

void putTagHandler(CG::Var* var, CG::TagVequor::VequorTagValue value) {
  var->getOrCreateTag<CG::TagVequor>()->value = value;
}

void tagNetVariantCondition(CG::Var* var, const VQBlock* block) {
  tagNetVariantConditionOf(var, block);
}

void tagNetVariantCondition(CG::Var* var, const vqPort* port) {
  tagNetVariantConditionOf(var, port);
}

void registerInstanceHandleForAccessFunctions(const ZVBCG::ZVBContext* context, const ZVB_CORE::CoderDI* coderDI) {
  if (ZVB_CORE::CoderDIAccessFunctionSupport* functions = coderDI ? coderDI->getAccessFunctionSupport() : nullptr)
    functions->registerAccessFunctionInfo(context->getInstanceHandleVarForAccessFunctions());
}

void attachKrfFileLoggingPreprocessingFunctionTag(CG::Var* var, CG::Type* type) {
  const auto* matrix = CG::MatrixType::cast(type);
  if (!matrix || type->kind() != CG::TypeKind::StaticMatrix || !matrix->isRowMajor() || matrix->isVector())
    return;
  // Enumerations and structures are logged as they are; a structure that stands for a complex number is a number.
  const CG::Type* base = CG::TypeTools::baseType(type);
  if (base->kind() == CG::TypeKind::Enum)
    return;
  if (const auto* structure = CG::StructType::cast(base); structure && !structure->isComplex())
    return;
  var->getOrCreateTag<ZVBCG::KrfFileLoggingPreprocessingFunctionTag>()->highType = type;
}

bool isPresetAlignmentSupported(CG::Var* var, int alignment, const std::string& name, ssZVBStorageType storageClass,
                                const krArray* dataObject, const VQCompBD*,
                                ZVBCG::TflCGInterfaceZvbImpl* tflInterface) {
  const int diagnosticLevel = VQFEAT_CscDataAlignmentDiagnostic.value();
  if (alignment < 1 || storageClass != ssZVBStorageType::Custom)
    return true;
  const VqDataObject* object = vqGetDataObjectFromKrArray(dataObject);
  if (!object || diagnosticLevel > 2)
    return true;
  VQ_ASSERT_MSG(tflInterface != nullptr, "aTflZVBCGInterface != nullptr");
  if (alignment <= tflInterface->getVarNaturalAlignment(var))
    return true;

  const std::string package = object->getPackageName();
  const std::string className = object->getZVBInfo().getCustomStorageClass();
  const CustomStorageRecord* record = CustomStorageUtils::getCustomStorageRecord(package, className);
  // Imported data is laid out by its owner; only the accessor classes of the standard packages cannot align it.
  if (record && record->dataScope == ZVB_CORE::DataScope::Imported)
    return !(className == "GetSet" && (package == "zel" || package == "Vequor"));

  const bool isOtherType = record && record->isOtherType;
  switch (diagnosticLevel) {
  case 1:
    if (isOtherType && package == "RegionPlan")
      return true;
    refuseAlignment(name, alignment);
  case 2:
    if (isOtherType && !isPackageWithoutAlignment(package))
      return true;
    refuseAlignment(name, alignment);
  default: refuseAlignment(name, alignment);
  }
}

bool tagPresetAlignment(CG::Var* var, const VQBlock* block, int outputPort, const std::string& name,
                        const VQCompBD* cbd, ZVBCG::TflCGInterfaceZvbImpl* tflInterface) {
  const auto port = boost::numeric_cast<std::size_t>(outputPort);
  const vqPort* output = block->getOutputPort(static_cast<int>(port));
  const ssZVBStorageType storageClass = output->getCompZVBStorageClass();
  const krArray* signalObject = output->getCompSignalObject().get();
  const VqDataObject* object = vqGetDataObjectFromKrArray(signalObject);
  const int alignment = std::max(output->getCompAlignment(), object ? object->getZVBInfo().getAlignment() : -1);

  const ZVB_CORE::CoderDI* coderDI = GetCoderDIForSignal(block, static_cast<int>(port));
  if (coderDI && coderDI->isStorageClassSpecified() && alignment <= 0)
    return false;
  const bool isSupported =
      isPresetAlignmentSupported(var, alignment, name, storageClass, signalObject, cbd, tflInterface);
  if (isSupported)
    tflInterface->addVarWithPresetAlignment(var, alignment);
  return isSupported;
}

} // namespace VQCG
