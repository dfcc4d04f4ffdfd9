// Ties the blocks that read and write data stores to their Data Store Memory blocks, and reads the blocks that
// carry data between the tasks of a software platform.

#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataStores.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "load/LoadSteps.h"

namespace host {
namespace {

void completeDataStoreMemory(VQBlock& store) {
  if (store.getCompNumDWork() == 0)
    store.addDWork().name = "DSM";
  if (vqDWorkRec& memory = store.getCompDWork(0); memory.identifier.empty())
    memory.identifier = vqcomp::dsm::GetDataStoreMemoryName(&store);
}

} // namespace

void linkDataStores(Reader& reader) {
  for (VQBlock* block : reader.model().getCompBd()->allBlocks()) {
    if (block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK)
      completeDataStoreMemory(*block);

    vqcomp::dsm::linkToDataStores(*block);
    for (const VQBlock* store : block->getDataStore().stores)
      if (store->getBlockType() != VQ_DATA_STORE_MEMORY_BLOCK)
        reader.descriptionOf(*block).at("dataStore").fail(quote(store->getFullPath()) + " is no DataStoreMemory block");
  }
}

} // namespace host

namespace host {

void read(Reader& reader, const Node& node, vqds::data_transfer::Mapping& mapping) {
  readFacts(reader, node, {}, mapping);
  reader.afterBlocks([node, &mapping] {
    if (!mapping.block)
      node.fail("a data transfer needs its \"block\"");
    if (mapping.block->getGrNumInputPorts() == 0 || mapping.block->getGrNumOutputPorts() == 0)
      node.at("block").fail("a block that transfers data has an input and an output");
  });
}

} // namespace host
