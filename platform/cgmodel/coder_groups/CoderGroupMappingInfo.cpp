/*
 * Names the storage class of the internal data of a task's functions: one lookup asks the code
 * mapping client, the other builds the name from its arguments alone.
 */
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"

#include "clients/mappings/VqCoderMappingClient.h"

namespace VQCG {

std::string CoderGroupMappingInfo::getStorageClassNameForFunc(int task, bool isExportedFunction) const {
  const VqCoderMappingClient* client = VqCoderMappingClient::getValidCMappingClient();
  return client ? client->getFunctionInternalData(task, isExportedFunction) : "";
}

std::string CoderGroupMappingInfo::getSynthesizedStorageClassNameForFunc(int task, bool isExportedFunction) {
  // Task 2 gives "_FuncGroupX2" when exported and "_FuncGroup2" otherwise.
  return (isExportedFunction ? "_FuncGroupX" : "_FuncGroup") + std::to_string(task);
}

} // namespace VQCG
