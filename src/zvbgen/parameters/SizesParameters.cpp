// The dimensions that a non-inlined B-function reads in front of each of its parameters.

#include "engine/blocks/families/BFunction.h"
#include "engine/diagram/VQCompBD.h"
#include "zvbgen/parameters/TableBuild.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<vqParam> makeSizesParam(const vqParam* sized) {
  auto sizes = std::make_unique<vqParam>(RUN_TIME_PARAM, gsp_blockDiagram(sized), gsp_vqBlockOwner(sized));
  sizes->setBfcnSizesPrm(true);

  // A vector is one row, and dimensions past the second count as columns.
  const DimsInfo& dims = gsp_dims(sized);
  const std::int64_t rows = dims.numDims() > 1 ? dims.dims.front() : 1;
  const double lengths[] = {
      static_cast<double>(rows),
      static_cast<double>(
          DimsInfo(DimsInfo::Sizes(dims.dims.begin() + (dims.numDims() > 1), dims.dims.end())).width())};
  const std::span bytes = std::as_bytes(std::span(lengths));

  VqPrmDataAttribs& attribs = *sizes->getPrmDataAttribs();
  attribs.name = gsp_name(sized) + "_Size";
  attribs.value = {.dims = DimsInfo({1, 2}), .bytes = {bytes.begin(), bytes.end()}};
  attribs.hasNoCorrespondingEDPrmAttribs = true;
  attribs.isTransformed = true;
  attribs.isConstant = gsp_isConstRTP(sized);
  return sizes;
}

/// Renumbers the B-functions' references to make room for their sizes. Nothing when no such block has a value.
std::optional<vqAggParamTableEl> makeSizesElement(const VQCompBD* cbd, vqAggParamTable& table,
                                                  vqAggParamTableEl& sized) {
  std::vector<const vqParamRefNode*> uses;
  for (vqParamRefNode& reference : sized.bRefList) {
    if (isNonReusableBFunctionRef(cbd, reference)) {
      reference.paramIdx = 2 * reference.paramIdx + 1;
      uses.push_back(&reference);
    }
  }
  if (uses.empty() || !uses.front()->param)
    return std::nullopt;

  const int position = vq::count(table.sizesParams);
  vqAggParamTableEl element;
  element.paramLink = table.sizesParams.emplace_back(makeSizesParam(uses.front()->param)).get();
  element.paramLink->setOwnerIdx(position);
  element.section = sized.section;
  element.ownerCGNode = sized.ownerCGNode;
  element.refsShareGraphicalParent = sized.refsShareGraphicalParent;
  element.commonParentCGNode = sized.commonParentCGNode;
  element.isSynthesized = true;
  // Its only readers are the B-functions that read the sized value, through the same structure.
  element.refByNonInlinedBFcn = true;
  for (const vqParamRefNode* use : uses) {
    element.bRefList.push_back(
        {.block = use->block, .param = element.paramLink, .paramIdx = use->paramIdx - 1, .refCGNode = use->refCGNode});
    if (use->param)
      use->param->setRTPSizesPrmIdx(position);
  }
  return element;
}

} // namespace

bool isNonReusableBFunction(const VQCompBD* cbd, const VQBlock* block) {
  return block->getBlockType() == VQ_B_FUNCTION_BLOCK && !BfcnIsInlined(block) &&
         !(cbd->vmSimulationCompile() && BfcnWorksWithCodeReuse(block));
}

bool isNonReusableBFunctionRef(const VQCompBD* cbd, const vqParamRefNode& reference) {
  return reference.kind == vqParamRefNode::Kind::Block && isNonReusableBFunction(cbd, reference.block);
}

void insertBfcnSizesParams(const VQCompBD* cbd, vqAggParamTable& table) {
  // Each sizes element goes in front of the element that it sizes. Most tables have none, and keep their array.
  std::vector<std::pair<std::size_t, vqAggParamTableEl>> sizes;
  for (std::size_t index = 0; index < table.table.size(); ++index)
    if (vqAggParamTableEl& element = table.table[index]; !gsp_isVariantControl(element.paramLink))
      if (std::optional<vqAggParamTableEl> made = makeSizesElement(cbd, table, element))
        sizes.emplace_back(index, std::move(*made));
  if (sizes.empty())
    return;

  std::vector<vqAggParamTableEl> elements;
  elements.reserve(table.table.size() + sizes.size());
  auto next = sizes.begin();
  for (std::size_t index = 0; index < table.table.size(); ++index) {
    if (next != sizes.end() && next->first == index)
      elements.push_back(std::move((next++)->second));
    elements.push_back(std::move(table.table[index]));
  }
  table.table = std::move(elements);
}
