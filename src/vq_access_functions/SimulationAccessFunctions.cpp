#include "vqcg_impl/vq_access_functions/SimulationAccessFunctions.h"

#include "cgmodel/coder_groups/CoderDI.h"
#include "clients/services/LibraryManager.h"
#include "common/Features.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace {

std::string ifSimulatingWithAccessFunctions(const std::string& setting) {
  return VQFEAT_SimUsingAccessFcns.isOn() ? setting : "";
}

} // namespace

std::string gbd_InputAccessFcns(const VQRootBD* bd) {
  return ifSimulatingWithAccessFunctions(bd->getInputAccessFcns());
}

std::string gbd_OutputAccessFcns(const VQRootBD* bd) {
  return ifSimulatingWithAccessFunctions(bd->getOutputAccessFcns());
}

std::string gbd_AccessFcnsInitialize(const VQRootBD* bd) {
  return ifSimulatingWithAccessFunctions(bd->getAccessFcnsInitialize());
}

std::string gbd_AccessFcnsTerminate(const VQRootBD* bd) {
  return ifSimulatingWithAccessFunctions(bd->getAccessFcnsTerminate());
}

std::vector<void*> accessFcnsFromParamString(std::string_view text, vqvm::util::LibraryManager& libraries) {
  std::vector<std::string> items;
  boost::split(items, text, [](char c) { return c == ','; });
  for (std::string& item : items)
    boost::trim(item, std::locale::classic());

  std::vector<void*> functions;
  for (std::size_t i = 0; i + 1 < items.size(); i += 2)
    functions.push_back(libraries.findSymbol(/*libraryPath=*/items[i + 1], /*symbol=*/items[i]));
  return functions;
}

std::vector<void*> gcoderDI_AccessMethods(const VQRootBD* bd, const vqGraph* ports, bool inputs,
                                          vqvm::util::LibraryManager& libraries) {
  if (!VQFEAT_SimUsingAccessFcns.isOn())
    return {};
  std::vector<void*> functions =
      accessFcnsFromParamString(inputs ? gbd_InputAccessFcns(bd) : gbd_OutputAccessFcns(bd), libraries);
  if (!functions.empty())
    return functions;

  for (const VQBlock* block : inputs ? ports->inportBlocks() : ports->outportBlocks()) {
    if (!IS_ROOT_INPORT_BLOCK(block) && !IS_ROOT_OUTPORT_BLOCK(block))
      return {};
    const ZVB_CORE::CoderDI* di = GetCoderDIForSignal(block, 0);
    if (!di || di->getSimulationFunction().empty() || di->getSimulationLibrary().empty())
      return {};
    functions.push_back(libraries.findSymbol(di->getSimulationLibrary(), di->getSimulationFunction()));
  }
  return functions;
}

void onSetCoderDIAccessMethods(const VQCompBD* cbd, std::vector<void*>& functions) {
  functions =
      gcoderDI_AccessMethods(cbd->getRootBD(), cbd->getCompRoot(), /*inputs=*/false, vqvm::util::libraryManager());
}
