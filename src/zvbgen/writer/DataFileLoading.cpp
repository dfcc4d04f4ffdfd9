// How generated code loads its root inputs from a data file: the file variable of each drawn input with its variant
// condition, and the leaves of a bus input with their paths, flat names and IR types.

#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/blocks/vqPort.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "records/RecordWriter.h"
#include "support/Assert.h"
#include "support/Sizes.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

#include <map>

namespace {

/// By drawn port, the first root input that stands for it.
std::map<int, const VQBlock*> firstInputsOfDrawnPorts(const vqGraph* root, const VQCompBD* cbd, int numInputs) {
  std::map<int, const VQBlock*> firstInputs;
  for (int input = 0; input < numInputs; ++input)
    firstInputs.try_emplace(cbd->getRootInportExpansion(input).originalPortIndex, root->getInportBlock(input));
  return firstInputs;
}

/// A root port block made for a bus element answers for the block that the user drew.
const VQBlock* drawnPortBlock(const VQBlock* inport) {
  return vq::interfaceModel::utils::isRootPortBlockSynthesizedForBEP(inport) ? inport->getGrOriginalBlock() : inport;
}

/// File variable names are written bare where they read back as one token.
std::string variableItem(const std::string& name) {
  return vqs::writer::NeedsQuotes(name) ? vqs::writer::quote(name) : name;
}

} // namespace

void WriteKRFFileVariables(std::vector<std::string> names, int numInputs, vqs::writer::blockDiagram* writer,
                           const vqGraph* root, const VQCompBD* cbd) {
  const int numVariables = vq::count(names);
  if (numVariables > 0) {
    std::ranges::transform(names, names.begin(), variableItem);
    writer->wrVector("KRFFileVariable", numVariables, vqs::writer::bracket(names, ","));
  }

  const std::map<int, const VQBlock*> firstInputs = firstInputsOfDrawnPorts(root, cbd, numInputs);
  std::vector<std::string> conditions;
  std::vector<std::string> inactive;
  for (int port = 0; port < numVariables; ++port) {
    const auto inport = firstInputs.find(port);
    const VQBlock* drawn = inport == firstInputs.end() ? nullptr : drawnPortBlock(inport->second);
    conditions.push_back(vqs::writer::quote(drawn ? getVariantCondition(drawn) : ""));
    inactive.emplace_back(drawn && isBlockInactive(drawn) ? "1" : "0");
  }
  writer->wrVector("VariantConditionsForKRFFileLoadingVars", numVariables, vqs::writer::bracket(conditions, ","));
  writer->wrVector("InactiveVarsForKRFFileLoading", numVariables, vqs::writer::bracket(inactive, ","));
}

void WriteKRFFileLoadingBusInfo(const VQRootBD* bd, vqs::writer::blockDiagram* writer, const VQBlock* inport,
                                std::string_view identifier) {
  if (vq::interfaceModel::utils::isRootPortBlockSynthesizedForBEP(inport))
    writer->wrIntegerParam("isBEPForKRFFileLoading", 1);
  const VQTypeSys::DataTypeTable* table = inport->getGrBlockDiagram()->getDataTypeTable();
  const DTypeId type = DtGetDataTypeIdAliasedThruTo(table, inport->getOutputPort(0)->getDataType());
  if (!DtGetDataTypeIsBus(table, type))
    return;

  KRFFileLoadingLeaves leaves;
  AppendKRFFileLoadingBusElements(bd, table, type, leaves, identifier, identifier);
  VQ_ASSERT_MSG(vq::count(leaves.lhs) == leaves.count, "static_cast<int>(LHSVec.size()) == nEle");
  VQ_ASSERT_MSG(vq::count(leaves.rhs) == leaves.count, "static_cast<int>(RHSVec.size()) == nEle");
  writer->wrVector("KRFFileLoadingLHSVec", leaves.count, vqs::writer::bracket(leaves.lhs, ","));
  writer->wrVector("KRFFileLoadingRHSVec", leaves.count, vqs::writer::bracket(leaves.rhs, ","));
  writer->wrVector("KRFFileLoadingTypeIdxVec", leaves.count, vqs::writer::bracket(leaves.typeIndices, ","));
  writer->wrIntegerParam("KRFFileLoadingNumElements", leaves.count);
}

void AppendKRFFileLoadingBusElements(const VQRootBD* bd, const VQTypeSys::DataTypeTable* table, DTypeId bus,
                                     KRFFileLoadingLeaves& leaves, std::string_view lhsPrefix,
                                     std::string_view rhsPrefix) {
  const int numElements = vq::narrowSize(DtGetDataTypeNumElements(table, bus));
  for (int element = 0; element < numElements; ++element) {
    // Every element's type enters the type context, in the order of the elements, so that indices come out the same.
    const CG::Type* flatType = ZVBCG::ZVBCGTypeVQ::getStructElementType(
        bd, bus, element, ZVBCG::IS_FLAT::Yes, ZVBCG::KeepAllDims::No, ZVBCG::PreserveDimensions::No);
    const int typeIndex = bd->getZVBTypeContext()->getCGIndexForCGType(flatType);
    const DTypeId type = DtGetDataTypeIdAliasedThruTo(table, DtGetDataTypeElementDataTypeId(table, bus, element));
    const std::string& name = DtGetDataTypeElementName(table, bus, element);
    const std::string lhs = std::string(lhsPrefix) + "." + name;
    const std::string rhs = std::string(rhsPrefix) + "_" + name;
    if (DtGetDataTypeIsBus(table, type)) {
      AppendKRFFileLoadingBusElements(bd, table, type, leaves, lhs, rhs);
      continue;
    }
    leaves.typeIndices.push_back(std::to_string(typeIndex));
    leaves.lhs.push_back(vqs::writer::quote(lhs));
    leaves.rhs.push_back(vqs::writer::quote(rhs));
    ++leaves.count;
  }
}
