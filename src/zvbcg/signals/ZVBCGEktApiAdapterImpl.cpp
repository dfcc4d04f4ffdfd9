/*
 * Translates a mangled name into the variable it stands for. After the prefix, one letter selects
 * the kind of variable and the numbers after it select the entry, which is then looked up in the
 * diagram or system of the given call graph node. The helpers report a missing or unsuitable entry
 * as null, and that null is passed through to the caller.
 */
#include "vqcg_impl/zvbcg/ZVBCGEktApiAdapterImpl.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/blocks/ZVBBlock.h"
#include "support/Assert.h"

#include <charconv>

namespace ZVBCG {
namespace {

/// The number that `text` starts with, or -1.
int leadingIndex(std::string_view text) {
  // `from_chars` leaves the value alone if there are no digits or the number overflows, so -1
  // survives. It stops at the first other character: "12S3" gives 12.
  int index = -1;
  std::from_chars(text.data(), text.data() + text.size(), index);
  return std::max(index, -1);
}

CG::Var* modelParameterVar(const VQCompBD* cbd, int index) {
  const vqAggParamTable* table = cbd->getParamRefTable();
  if (!table || index < 0 || index >= table->numTblEls())
    return nullptr;
  const vqParam* parameter = table->table[index].paramLink;
  // A data connector variable takes precedence over the parameter's own variable.
  return gsp_dataConnectorVar(parameter) ? gsp_dataConnectorVar(parameter) : gsp_cgVar(parameter);
}

CG::Var* canonicalParameterVar(const CanonicalPrm* canPrm, int parameterIdx) {
  if (!VQ_VERIFY(canPrm != nullptr) || parameterIdx < 0 || !VQ_VERIFY(parameterIdx < canPrm->getNumArgDefs()))
    return nullptr;
  const CanPrmArgDef* argument = canPrm->getArgDef(parameterIdx);
  return argument->nonFlatVar ? argument->nonFlatVar : argument->flatVar;
}

/// Null unless the system with that number is a For Each subsystem.
const VQBlock* forEachSubsystemAt(const VQCompBD* cbd, int number) {
  const std::vector<bdCompInfo*>& systems = vqCGSysList(cbd);
  // A number outside the list, including the -1 of a failed parse, leaves `owner` null, and so the
  // result.
  const VQBlock* owner = number >= 0 && number < vq::count(systems) ? systems[number]->getSubsystemBlock() : nullptr;
  return VQImplicitIterSSUtil::IsForEachSS(owner) ? owner : nullptr;
}

CG::Var* iterationCountVar(const VQBlock* subsystem) {
  const VQBlock* iterator = subsystem ? VQImplicitIterSSUtil::getIteratorBlock(subsystem) : nullptr;
  return iterator ? ZVBUtil::GetBlockDWorkCGVar(iterator, VQImplicitIteratorUtil::kActiveIterCountDWorkIdx) : nullptr;
}

/// `indices` is the mask parameter's, the letter S and the system's.
const ForEachInfo::Partition* partitionAt(const VQCompBD* cbd, std::string_view indices) {
  // For "2S5" the mask parameter is 2 and the system is 5.
  const std::size_t separator = indices.find('S');
  const int parameter = leadingIndex(indices);
  // The separator must be checked before the next step: `npos + 1` wraps to 0, and the parameter's
  // number would be read as the system's.
  if (separator == std::string_view::npos || parameter < 0)
    return nullptr;
  const VQBlock* subsystem = forEachSubsystemAt(cbd, leadingIndex(indices.substr(separator + 1)));
  return subsystem ? VQImplicitIterSSUtil::findMaskPrmPartition(subsystem, parameter) : nullptr;
}

} // namespace

CG::Var* ZVBCGEktApiAdapterImpl::resolve_data_name(std::string_view name, const VqCallGraphNode* context) const {
  constexpr std::size_t mangleLen = kEktNamePrefix.size();
  // A name made of the prefix alone is rejected because the letter after it is read below.
  if (!name.starts_with(kEktNamePrefix) || name.size() == mangleLen)
    return nullptr;

  const VQCompBD* cbd = context->getCompBD();
  // Empty if nothing follows the letter; the index then parses as -1 and the lookup gives null.
  const std::string_view indices = name.substr(mangleLen + 1);
  switch (name[mangleLen]) {
  case 'M': return modelParameterVar(cbd, leadingIndex(indices));
  case 'C': return canonicalParameterVar(context->getCompInfo()->canonicalPrm, leadingIndex(indices));
  case 'I': return iterationCountVar(forEachSubsystemAt(cbd, leadingIndex(indices)));
  // 'V' and 'P' find the same partition; 'V' gives its whole variable and 'P' its slice.
  case 'V': {
    const ForEachInfo::Partition* partition = partitionAt(cbd, indices);
    return partition ? partition->wholeVar : nullptr;
  }
  default:
    VQ_VERIFY(name[mangleLen] == 'P');
    const ForEachInfo::Partition* partition = partitionAt(cbd, indices);
    return partition ? partition->sliceVar : nullptr;
  }
}

} // namespace ZVBCG
