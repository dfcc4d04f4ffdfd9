/*
 * Decides whether code shared between models may use a parameter, and gathers the include lines
 * that such code needs for data with a custom storage class. The parameter test looks at where the
 * value is stored, then at the workspace variables behind it, then at its data type. A header
 * lookup has three outcomes: no value blocks the reuse, an empty string passes without an include,
 * and a name is formatted and recorded. The records belong to the library subsystem that owns the
 * tested one, so these tests have a lasting effect beyond their answer.
 */
#include "rls/SharedParameters.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataValues.h"
#include "rls/SharedDataTypes.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/rls/RLSUtilities.h"

#include <fmt/format.h>

namespace VQCG::rls {
namespace {

/// It would be a member of one of the model's parameter structures.
bool isStoredInModel(const vqParam* parameter) {
  if (gsp_filteredStorageClass(parameter) != ssZVBStorageType::Auto)
    return false;
  // A constant or structure stays in the model unless it is marked for constant sharing. For other
  // parameters the width decides: width 1 gives false, width 2 gives true.
  return ParamIsConstOrStruct(parameter) ? !gsp_rtPrm_IsForConstShare(parameter) : parameter->getCachedPrmWidth() > 1;
}

/// The expression over workspace variables that the generated code evaluates for the parameter, or null.
const AST* interfacedExpressionOf(const vqParam* parameter, const VQRootBD* bd) {
  // One of these conditions is enough to give null. The caller then skips the tests on workspace
  // variables and goes by storage and data type alone.
  if (gbd_PrmTuningMode(bd) == PrmTuningMode::DialogOnly || gsp_transformed(parameter) ||
      parameter->getRTPCantMakeTransformedTun() || !parameter->getMapsToInterfacedVars())
    return nullptr;
  return vqGetEvaledDlgParamFromRTParam(parameter)->getEDPParamMap();
}

bool usesSymbolicDimensions(const VQCompBD* cbd, const AST* expression) {
  return cbd->useDimensionSymbolInCoder() && std::ranges::any_of(GetWSParams(expression), [](const vqParam* variable) {
           return vqcomp::isSymbolicDimsId(vqGetSymbDimsIdFromWSParam(variable));
         });
}

bool dependsOnVariantVariable(const AST* expression) {
  return std::ranges::any_of(GetWSParams(expression), gsp_IsCCOrStVariantVariable);
}

std::optional<std::string> getCustomStorageHeaderOfCoderDI(const ZVB_CORE::CoderDI& storage, const VQRootBD* bd) {
  // The order of the tests matters: an imported macro without a header must pass before the last
  // line, which would give it the data reference file or no value at all.
  const std::string& header = storage.getHeaderFile();
  // Such a macro comes from the compiler's command line.
  if (storage.isImported() && storage.isMacro() && header.empty())
    return header;
  // Grouped storage is refused even if it names a header.
  if (storage.isGroupedCustomStorage())
    return std::nullopt;
  if (!header.empty())
    return header;
  return gbd_GlobalDataRefInSepFile(bd) ? std::optional(bd->getDataReferenceFile()) : std::nullopt;
}

} // namespace

bool isParamBlocker(const vqParam* parameter, const SubsystemBlock* subsystem) {
  if (isStoredInModel(parameter))
    return true;

  const VQRootBD* bd = subsystem->getGrBlockDiagram();
  const AST* expression = interfacedExpressionOf(parameter, bd);
  if (expression &&
      (usesSymbolicDimensions(bd->getCompBd(), expression) || workspaceParamsBlockReuse(expression, subsystem)))
    return true;
  const DTypeId type = DtIdOrDouble(parameter->getPrmDataAttribs()->getDataTypeId());
  if (isNonSharedDataType(bd->getDataTypeTable(), subsystem, type, /*recordHeader=*/true))
    return true;
  return expression && VQFEAT_VariantParameters.isOn() && dependsOnVariantVariable(expression);
}

bool workspaceParamsBlockReuse(const AST* expression, const SubsystemBlock* subsystem) {
  // Headers are collected first and recorded after the loop, so a variable that blocks the reuse
  // leaves none of the earlier ones recorded.
  std::vector<std::string> includes;
  for (const vqParam* variable : GetWSParams(expression)) {
    if (gsp_filteredStorageClass(variable, /*asSpecified=*/true) == ssZVBStorageType::Auto ||
        gsp_isCollapsedSubExpr(variable))
      continue;
    // A variable with a specified class that is not Custom gets no value here, and so blocks the
    // reuse.
    const std::optional<std::string> header = getCustomStorageHeaderOfParam(variable, subsystem->getGrBlockDiagram());
    if (!header)
      return true;
    if (!header->empty())
      includes.push_back(formatIncludeFileName(*header));
  }
  recordSharedDataIncludes(subsystem, includes);
  return false;
}

bool isAllZeroParamValue(const DataTypeTable* table, const vqParam* parameter) {
  const auto* value = parameter->getPrmDataAttribs();
  // False does not prove a nonzero element: complex values and other data formats also end here.
  return value->getDataFormat() == PRM_DATA_VOID_PTR && !value->getComplexity() &&
         !DtCheckIfNonZeroArray(table, value->getDataAsVoidPtr(), parameter->getCachedPrmWidth(),
                                DtIdOrDouble(value->getDataTypeId()));
}

std::optional<std::string> getCustomStorageHeaderOfParam(const vqParam* variable, const VQRootBD* bd) {
  if (gsp_filteredStorageClass(variable) != ssZVBStorageType::Custom)
    return std::nullopt;
  return getCustomStorageHeaderOfCoderDI(*GetCoderDIForParam(bd, variable), bd);
}

std::optional<std::string> getCustomStorageHeaderOfDWork(const VQBlock* block) {
  // The block's first DWork, index 0, answers for the block.
  const ZVB_CORE::CoderDI& storage = *GetCoderDIForDWork(block, 0);
  if (storage.filteredStorageClass() != ssZVBStorageType::Custom)
    return std::nullopt;
  return getCustomStorageHeaderOfCoderDI(storage, block->getGrBlockDiagram());
}

std::string formatIncludeFileName(std::string_view header) {
  // A name without marks gets quotes and an extension: types becomes "types.h". <math.h> loses its
  // brackets, already has an extension, and comes back unchanged. The size test keeps a lone quote
  // mark from counting as both ends.
  const bool isSystem = header.starts_with('<') && header.ends_with('>');
  if (isSystem || (header.size() >= 2 && header.starts_with('"') && header.ends_with('"')))
    header = header.substr(1, header.size() - 2);
  if (header.empty())
    return {};
  const std::string_view extension = std::filesystem::path(header).has_extension() ? "" : ".h";
  return isSystem ? fmt::format("<{}{}>", header, extension) : fmt::format("\"{}{}\"", header, extension);
}

void recordSharedDataIncludes(const SubsystemBlock* subsystem, const std::vector<std::string>& includes) {
  // A header named only by its brackets, such as "<>", leaves nothing to include.
  for (const std::string& include : includes)
    if (!include.empty())
      RLSUtilities::getReusableLibrarySubsystemCompInfo(subsystem)->getZvbCompInfo()->SystemSharedDataIncludes.insert(
          include);
}

} // namespace VQCG::rls
