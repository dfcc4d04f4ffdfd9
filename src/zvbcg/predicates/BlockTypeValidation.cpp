// Refuses data types that are too wide for a block's code, and multiword data in a custom storage class.
#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir/TypeTools.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/zvbcg/BlockValidation.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"

namespace ZVBCGTest {
namespace {

constexpr int kMaxMultiwordBits = 128;
constexpr int kMinBitsPerLong = 32;
/// The level of `EnforceStandardContainerSizes` at which a short `long` is accepted.
constexpr int kAnyContainerSize = 2;

/// Through aliases: the inputs, the outputs, the work vectors other than modes, and the run-time parameters.
std::vector<DTypeId> dataTypesOfBlock(const VQBlock* block) {
  const VQRootBD* root = getBlockDiagram(block);
  std::vector<DTypeId> types;
  for (const vqPort* input : block->inputPorts())
    types.push_back(input->getDataType());
  for (const vqPort* output : block->outputPorts())
    types.push_back(output->getDataType());
  for (int i = 0; i < block->getCompNumDWork(); ++i)
    if (block->getCompDWorkOrigin(i) != DWorkOrigin::Mode)
      types.push_back(block->getCompDWorkDataType(i));
  for (int i = 0; i < block->getCompNumRTPs(); ++i)
    if (const vqParam* parameter = block->getCompRTP(i))
      types.push_back(getPrmDataTypeId(parameter, root));

  for (DTypeId& type : types)
    type = DtGetDataTypeIdAliasedThruTo(root->getDataTypeTable(), type);
  return types;
}

bool isVerificationStub(const VQBlock* block) {
  return getBlockDiagram(block)->getZVBExternMdlXlate() == ExternMdlXlate::DesignVerification &&
         block->getBlockType() == VQ_B_FUNCTION_BLOCK && BFcnGetFcnName(block) == "customQVTBlockBFcn" &&
         block->getBFunction().kind == BFunctionKind::Builtin;
}

/// Generated code would declare and index the words itself, unless access functions hand the value over whole.
bool isInDirectCustomStorage(const ZVB_CORE::CoderDI* storage,
                             const std::function<const VQCG::CoderDataGroup*()>& findDefaultGroup) {
  if (storage->filteredStorageClass() == ssZVBStorageType::Custom)
    return storage->isLegacyCustomStorageClass() && storage->getAccessMode() != ZVB_CORE::IOAccessMode::Value;
  if (storage->filteredStorageClass() != ssZVBStorageType::Auto)
    return false;

  const VQCG::CoderDataGroup* group = findDefaultGroup();
  if (!group || !group->getIsLegacyStorageClass() ||
      group->getGroupedFilteredStorageClass() != ssZVBStorageType::Custom)
    return false;
  return !group->getAccessMethod() || group->getAccessMethod()->accessMode != ZVB_CORE::IOAccessMode::Value;
}

bool isSignalInDirectCustomStorage(const VQBlock* block, int port) {
  return isInDirectCustomStorage(GetCoderDIForSignal(block, port), [&] { return getDefaultGroupForPort(block, port); });
}

bool isParameterInDirectCustomStorage(const VQRootBD* root, const vqParam* parameter) {
  return isInDirectCustomStorage(GetCoderDIForParam(root, parameter),
                                 [&] { return gsp_defaultCoderGroup(root, parameter); });
}

} // namespace

BlockTypeValidation::BlockTypeValidation(const VQCompBD* cbd)
    : root_(cbd->getRootBD()), cbd_(cbd), longLongMode_(root_->getTargetLongLongMode()),
      bitsPerLong_(root_->getTargetBitPerLong()), bitsPerLongLong_(root_->getTargetBitPerLongLong()),
      maxAllowedBits_(longLongMode_ ? bitsPerLongLong_ : bitsPerLong_) {}

std::optional<int> BlockTypeValidation::isDataTypeMultiword(DTypeId id) const {
  const DataTypeTable* table = root_->getDataTypeTable();
  id = DtGetDataTypeIdAliasedThruTo(table, id);
  if (!table->isDataTypeIdValid(id) || !CG::TypeTools::isUnloweredMultiWord(DtGetDataTypeCGType(table, id)))
    return std::nullopt;
  return DtGetDataTypeProperties(table, id)->wordLength;
}

bool BlockTypeValidation::needCheckBlockDataTypesForCodeGen() const {
  return DtTableHasInvalidDataTypeSize(root_->getDataTypeTable(), maxAllowedBits_);
}

vqsvDiagnosticImpl* BlockTypeValidation::checkDataTypeSizeForCodeGen(const VQBlock* block, int bits,
                                                                     const std::string& typeName, int maxBits) const {
  if (bits <= maxBits || (isVerificationStub(block) && bits <= kMaxMultiwordBits))
    return nullptr;
  return block->CreateDiagnostic(Vequor::Engine::ZVBCGInvalidDTSize(block->getFullPath(), typeName, bits, maxBits));
}

vqsvDiagnosticImpl* BlockTypeValidation::CheckValidDataTypeForCodeGen(const VQBlock* block, DTypeId id) const {
  const DataTypeTable* table = root_->getDataTypeTable();
  if (!CheckForBuiltInDataType(id) && !DtIsNonBuiltinClassic9FixptDT(table, id))
    return nullptr;
  const FXP::DataType* number = DtGetDataTypeProperties(table, id);
  if (!number->isFixed())
    return nullptr;
  return checkDataTypeSizeForCodeGen(block, number->wordLength, DtGetDataTypeName(table, id),
                                     block->getCompMaxNumBitsSupportForCodeGen());
}

bool BlockTypeValidation::isValidDataTypeForCodeGen(const VQBlock* block, DTypeId id) const {
  vq::throwIfError(CheckValidDataTypeForCodeGen(block, id));
  return true;
}

void BlockTypeValidation::CheckValidBlockDataTypesForCodeGen(const VQBlock* block) const {
  for (const DTypeId id : dataTypesOfBlock(block))
    vq::throwIfError(CheckValidDataTypeForCodeGen(block, id));
}

vqsvDiagnosticImpl* BlockTypeValidation::CheckValidDataTypeForOptOutZVB33Plus(const VQBlock* block, DTypeId id) const {
  const DataTypeTable* table = root_->getDataTypeTable();
  if (!DtIsNonBuiltinClassic9FixptDT(table, id))
    return nullptr;
  return checkDataTypeSizeForCodeGen(block, DtGetDataTypeProperties(table, id)->wordLength,
                                     DtGetDataTypeName(table, id), maxAllowedBits_);
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidBlockDataTypesForOptOutZVB33Plus(const VQBlock* block) const {
  for (const DTypeId id : dataTypesOfBlock(block))
    if (vqsvDiagnosticImpl* diagnostic = CheckValidDataTypeForOptOutZVB33Plus(block, id))
      return diagnostic;
  return nullptr;
}

BlockTypeValidation::Advice BlockTypeValidation::adviseOnMultiword(int bits, int widthWithoutFix) const {
  const bool longLongWouldDo = !longLongMode_ && bits <= bitsPerLongLong_;
  return longLongWouldDo ? Advice{bitsPerLong_, "zvb_suggestion,zvb_fixit"} : Advice{widthWithoutFix, "zvb_suggestion"};
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidBlockOutputDataTypesForCSC(const VQBlock* block) const {
  for (int port = 0; port < block->getGrNumOutputPorts(); ++port) {
    const std::optional<int> bits = isDataTypeMultiword(block->getOutputPort(port)->getDataType());
    if (!bits || !isSignalInDirectCustomStorage(block, port))
      continue;
    const Advice advice = adviseOnMultiword(*bits, bitsPerLong_);
    return block->CreateDiagnostic(Vequor::Engine::ZVBCGInvalidCSCDataTypeForOutput(
        port + 1, block->getFullPath(), *bits, advice.width, root_->getDisplayName(), advice.suggestion));
  }
  return nullptr;
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidBlockDworkDataTypesForCSC(const VQBlock* block) const {
  for (int dwork = 0; dwork < block->getCompNumDWork(); ++dwork) {
    const std::optional<int> bits = isDataTypeMultiword(block->getCompDWorkDataType(dwork));
    if (!bits || !isInDirectCustomStorage(GetCoderDIForDWork(block, dwork),
                                          [&] { return getDefaultGroupForDWork(block, dwork); }))
      continue;
    const Advice advice = adviseOnMultiword(*bits, bitsPerLongLong_);
    return block->CreateDiagnostic(Vequor::Engine::ZVBCGInvalidCSCDataTypeForState(
        block->getFullPath(), *bits, advice.width, root_->getDisplayName(), advice.suggestion));
  }
  return nullptr;
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidBlockRtParamsDataTypesForCSC(const VQBlock* block) const {
  for (int i = 0; i < block->getCompNumRTPs(); ++i) {
    const vqParam* parameter = block->getCompRTP(i);
    const std::optional<int> bits = parameter ? isDataTypeMultiword(getPrmDataTypeId(parameter, root_)) : std::nullopt;
    if (!bits || !isParameterInDirectCustomStorage(root_, parameter))
      continue;
    const Advice advice = adviseOnMultiword(*bits, bitsPerLongLong_);
    return block->CreateDiagnostic(Vequor::Engine::ZVBCGInvalidCSCDataTypeForParam(
        block->getFullPath(), *bits, advice.width, root_->getDisplayName(), advice.suggestion));
  }
  return nullptr;
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidRootOutportDataTypeForCSC(const VQBlock* block) const {
  const std::optional<int> bits =
      IS_ROOT_OUTPORT_BLOCK(block) ? isDataTypeMultiword(block->getInputPort(0)->getDataType()) : std::nullopt;
  if (!bits || !isSignalInDirectCustomStorage(block, 0))
    return nullptr;
  const Advice advice = adviseOnMultiword(*bits, bitsPerLong_);
  return block->CreateDiagnostic(Vequor::Engine::ZVBCGInvalidCSCDataTypeForRootOutport(
      block->getFullPath(), *bits, advice.width, root_->getDisplayName(), advice.suggestion));
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidBlockDataTypesForCSC(const VQBlock* block) const {
  using Self = BlockTypeValidation;
  for (const auto check : {&Self::checkValidBlockOutputDataTypesForCSC, &Self::checkValidBlockDworkDataTypesForCSC,
                           &Self::checkValidBlockRtParamsDataTypesForCSC, &Self::checkValidRootOutportDataTypeForCSC})
    if (vqsvDiagnosticImpl* diagnostic = (this->*check)(block))
      return diagnostic;
  return nullptr;
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidDataTypesForCSC(const vqGraph* graph) const {
  for (const VQBlock* block : graph->compiledBlocks()) {
    const SubsystemBlock* subsystem = block->asSubsystem();
    if (vqsvDiagnosticImpl* diagnostic = subsystem ? checkValidDataTypesForCSC(subsystem->get_subsystem_graph())
                                                   : checkValidBlockDataTypesForCSC(block))
      return diagnostic;
  }
  return nullptr;
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidDataTypesForCSC() const {
  return checkValidDataTypesForCSC(cbd_->getCompRoot());
}

vqsvDiagnosticImpl* BlockTypeValidation::checkValidDataTypesForCSC(const vqAggParamTable* table) const {
  for (const vqAggParamTableEl& element : table->table) {
    const vqParam* parameter = element.paramLink;
    const std::optional<int> bits = parameter && gsp_paramType(parameter) == WS_PARAM
                                        ? isDataTypeMultiword(getPrmDataTypeId(parameter, root_))
                                        : std::nullopt;
    if (!bits || !isParameterInDirectCustomStorage(root_, parameter))
      continue;
    const Advice advice = adviseOnMultiword(*bits, bitsPerLongLong_);
    return vqsvCreateDiagnostic(Vequor::Engine::ZVBCGInvalidCSCDataTypeForWSParam(
        gsp_name(parameter), *bits, advice.width, root_->getDisplayName(), advice.suggestion));
  }
  return nullptr;
}

vqsvDiagnosticImpl* CheckValidBlockDataTypesForOptOutZVB33Plus(const VQBlock* block) {
  const VQCompBD* cbd = block->getCompBd();
  VQ_ASSERT(cbd != nullptr);
  return cbd->optsOutOfMultiword() ? BlockTypeValidation(cbd).checkValidBlockDataTypesForOptOutZVB33Plus(block)
                                   : nullptr;
}

} // namespace ZVBCGTest

vqsvDiagnosticImpl* vqcomp::vqeCheckValidDataTypeSizeForCodeGen(const VQCompBD* cbd) {
  if (!cbd->isCompiledForCodeGen())
    return nullptr;
  const VQRootBD* root = cbd->getRootBD();
  const int bitsPerLong = root->getProdEqTarget() ? root->getProdBitPerLong() : root->getTargetBitPerLong();
  if (VQFEAT_EnforceStandardContainerSizes.value() != ZVBCGTest::kAnyContainerSize &&
      bitsPerLong < ZVBCGTest::kMinBitsPerLong)
    return vqsvCreateDiagnostic(Vequor::Engine::ZVBCGInvalidTargetLongSize(root->getTargetBitPerLong()));

  const ZVBCGTest::BlockTypeValidation validation(cbd);
  if (!validation.needCheckBlockDataTypesForCodeGen())
    return nullptr;
  return vq::catchDiagnostic([&] {
    for (const bdCompInfo* system : vqCGSysList(cbd))
      for (const VQBlock* block : system->getBlocks())
        validation.CheckValidBlockDataTypesForCodeGen(block);
  });
}
