#include "cgmodel/SubsystemInterfaceMaps.h"

#include <algorithm>
#include <iterator>

namespace VQCG {

std::span<const SubsystemInterfaceMaps::FunctionAccess>
SubsystemInterfaceMaps::getFcnsForModelVar(const CG::Var* var, const VQBlock* subsystem) const {
  const auto found = accesses_.find({var, subsystem});
  return found == accesses_.end() ? std::span<const FunctionAccess>() : found->second;
}

void SubsystemInterfaceMaps::addToModelVarToFunctionMap(const CG::Var* var, const VQBlock* subsystem,
                                                        FunctionAccess access) {
  std::vector<FunctionAccess>& accesses = accesses_[{var, subsystem}];
  const auto earlier = std::ranges::find(accesses, access.function, &FunctionAccess::function);
  if (earlier == accesses.end()) {
    accesses.push_back(access);
    return;
  }
  earlier->isWritten |= access.isWritten;
  earlier->isRead |= access.isRead;
}

int SubsystemInterfaceMaps::getFcnInputIndexMovedToReturn(const std::string& function) const {
  const auto found = movedToReturn_.find(function);
  return found == movedToReturn_.end() ? -1 : found->second;
}

std::span<const VQBlock* const> SubsystemInterfaceMaps::getOutportBlocksForCanoncalOutport(const vqPort* output) const {
  const auto found = outports_.find(output);
  return found == outports_.end() ? std::span<const VQBlock* const>() : found->second;
}

void SubsystemInterfaceMaps::addOutportBlockForCanonicalOutput(const vqPort* output, const VQBlock* outport) {
  std::vector<const VQBlock*>& outports = outports_[output];
  if (std::ranges::count(outports, outport) == 0)
    outports.push_back(outport);
}

const vqPort* SubsystemInterfaceMaps::findRCSCVarOutput(const CG::Var* var) const {
  const auto found = rcscOutputs_.find(var);
  return found == rcscOutputs_.end() ? nullptr : found->second;
}

std::set<std::string> SubsystemInterfaceMaps::getUnVerifiableSubsystemsSet() const {
  std::set<std::string> qids;
  std::ranges::set_intersection(unverifiableQIDs_, interfaceQIDs_, std::inserter(qids, qids.end()));
  return qids;
}

} // namespace VQCG
