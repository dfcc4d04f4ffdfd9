/*
 * Gathers from a block diagram the values of its variant control macros and the conditions of its
 * variants, in the forms that the code descriptor stores. Macro values are picked from the
 * parameter table and converted to arrays one by one. Each annotation function builds its own
 * VariantAnnotations and returns one part of it, so the functions share no state and can be called
 * in any order. All but the startup expressions depend on the model having AUTOSAR variants.
 */
#include "codedescriptor/ImportedMacroValues.h"

#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "support/Assert.h"
#include "symbolic/VariantAnnotations.h"
#include "symbolic/VariantCodegenMgr.h"

namespace ZVBCG {
namespace {

// A parameter holds either a finished array, which is returned directly, or raw data that must be
// packed first. Any other format fails the assertion.
krArrayPtr getMacroValue(const vqParam* aParam) {
  const VqPrmDataAttribs& attributes = *aParam->getPrmDataAttribs();
  if (gsp_dataFormat(aParam) == PRM_DATA_KR_ARRAY)
    return attributes.getArray();
  VQ_ASSERT(PRM_DATA_VOID_PTR == gsp_dataFormat(aParam));

  // Working on a copy lets the missing type be filled in as double for the packing without
  // changing the parameter.
  VqArray value = attributes.value;
  if (value.dataTypeId == VQ_NO_DTYPE_ID)
    value.dataTypeId = VQ_DOUBLE;
  return vqPackVequorDataIntoAnKrArray(gsp_blockDiagram(aParam), value);
}

} // namespace

krArrayPtr getImportedMacroValues(const VQCompBD* compBD) {
  std::vector<const vqParam*> macros;
  // A diagram may have no parameter table; it then counts as having no macros.
  if (const vqAggParamTable* parameters = compBD->getParamRefTable())
    for (const vqAggParamTableEl& element : parameters->table)
      if (element.paramLink->getIsVariantControlParamInDimensionsExpr())
        macros.push_back(element.paramLink);
  if (macros.empty())
    return nullptr;

  krArrayPtr values = krCreateStructMatrix(1, macros.size(), {"Name", "Value"});
  for (std::size_t i = 0; i < macros.size(); ++i) {
    values->setField(i, "Name", krCreateString(gsp_name(macros[i])));
    values->setField(i, "Value", getMacroValue(macros[i]));
  }
  return values;
}

// Null and empty differ here: without AUTOSAR variants the result is null, but with them and no
// conditions it is a struct array of size 1 by 0.
krArrayPtr getCodeCompileVariantAnnotations(const VQCompBD* compBD) {
  if (!getVariantCodegenMgr(compBD)->GetIsAUTOSARVariant())
    return nullptr;

  const std::map<std::string, std::string> conditions = VariantAnnotations(compBD).codeCompile;
  krArrayPtr annotations = krCreateStructMatrix(1, conditions.size(), {"Name", "Condition"});
  std::size_t index = 0;
  // The map yields its entries sorted by name, which fixes their order in the result. The index
  // advances only with the second field, so both fields land in the same element.
  for (const auto& [name, condition] : conditions) {
    annotations->setField(index, "Name", krCreateString(name));
    annotations->setField(index++, "Condition", krCreateString(condition));
  }
  return annotations;
}

std::map<std::string, std::string> getPostBuildVariantAnnotations(const VQCompBD* compBD) {
  if (!getVariantCodegenMgr(compBD)->GetIsAUTOSARVariant())
    return {};
  return VariantAnnotations(compBD).postBuild;
}

std::map<std::string, std::set<std::pair<std::string, int>>> getPostBuildVariantCondTerms(const VQCompBD* compBD) {
  if (!getVariantCodegenMgr(compBD)->GetIsAUTOSARVariant())
    return {};
  return VariantAnnotations(compBD).postBuildTerms;
}

std::map<std::string, std::set<std::string>> getStartupVariantExprs(const VQCompBD* compBD) {
  return VariantAnnotations(compBD).startupExprsAndSymbols;
}

} // namespace ZVBCG
