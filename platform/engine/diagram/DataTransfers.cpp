/*
 * Turns a model's data transfer mappings into elements that name the task on either side.
 */
#include "engine/diagram/DataTransfers.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"

namespace vqds::data_transfer {

void Registry::createDataTransferElementsFromMapping() {
  elements_.clear();
  for (const Mapping& mapping : model_->getDataTransferMappings()) {
    const VQBlock* block = mapping.block;
    // The block's input runs at the writer's rate and its output at the reader's, so rate indices
    // must be settled before this.
    elements_.push_back({.name = mapping.name.empty() ? block->getName() : mapping.name,
                         .block = block,
                         .writerTask = block->getCompGlobalRateIdxForInputPort(0),
                         .readerTask = block->getCompGlobalRateIdxForOutputPort(0)});
  }
}

} // namespace vqds::data_transfer
