// Builds the block hierarchy map, links it to the model's data, and prints it.
#include "build/Steps.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/ExternalInput.h"
#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "cgmodel/hierarchy/LookupTable.h"
#include "engine/connectivity/VarDims.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/elements/BlockHierarchyMapBuilder.h"
#include "vqcg_impl/elements/ModelParameterValues.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"

#include <fmt/ostream.h>

namespace host {

namespace {

// Each parameter is registered under the index its table entry carries, not under its position in
// the loop, so lookups by that index hold even if the two differ.
void makeModelParameters(VQCG::CGModel& model, const vqAggParamTable& table) {
  for (const vqAggParamTableEl& element : table.table) {
    const vqParam* parameter = element.paramLink;
    std::shared_ptr<const VQCG::ModelParameterValue> value;
    // An empty list of iteration values selects the single-value object; one entry or more selects
    // the multiple-values object, which is likewise built from the parameter itself.
    if (parameter->getIterationValues().empty())
      value = std::make_shared<VQCG::ModelParameterValueVQCGImpl>(parameter);
    else
      value = std::make_shared<VQCG::ModelParameterMultipleValuesImpl>(parameter);
    // `element` is a reference, so its address is that of the entry in the table and not of a loop
    // copy; the data interface is looked up by that entry.
    model.setModelParameter(element.index, std::make_shared<VQCG::ModelParameter>(
                                               parameter, std::move(value), model.getParameterDataInterface(&element)));
  }
}

// Prints one line per port. Kind and index are there for each port; the signal name, the flags and
// the regions appear only where the port has them.
void printMapPorts(std::ostream& out, std::string_view kind, const VQCG::GraphicalBlockIF::Ports& ports) {
  for (const auto& port : ports) {
    fmt::print(out, "    {} {}", kind, port->getIndex());
    if (!port->getGraphicalSignalName().empty())
      fmt::print(out, " \"{}\"", port->getGraphicalSignalName());
    out << (port->getTestPoint() ? " test point" : "") << (port->getLogged() ? " logged" : "");
    // A region prints as source[offset@length]: source S with offset 2 and length 3 gives "
    // S[2@3]".
    for (const auto& region : port->getRegions())
      fmt::print(out, " {}[{}@{}]", region->getSource(), region->getOffset(), region->getLength());
    out << '\n';
  }
}

// An empty list prints nothing, so a missing line in the dump means zero records of that kind.
void printMapRecordCount(std::ostream& out, std::string_view kind, const VQCG::BlockRecords::List& records) {
  if (!records.empty())
    fmt::print(out, "    {}: {}\n", kind, records.size());
}

void printMapBlock(std::ostream& out, const VQCG::GraphicalBlock& handle) {
  const VQCG::GraphicalBlockIF& block = *handle.getImpl();
  // `getVirtual()` is compared with zero, so every nonzero value prints as virtual.
  fmt::print(out, "  {} \"{}\"{}{}\n", block.getType(), block.getName(), block.getVirtual() != 0 ? " virtual" : "",
             block.getSynthesized() ? " synthesized" : "");
  printMapPorts(out, "input", block.getDataInputPorts());
  printMapPorts(out, "control", block.getControlInputPorts());
  printMapPorts(out, "output", block.getDataOutputPorts());
  for (const auto& parameter : block.getParameters())
    fmt::print(out, "    parameter {}\n", parameter->getName());
  printMapRecordCount(out, "continuous states", block.getRecords().continuousStates);
  printMapRecordCount(out, "discrete states", block.getRecords().discreteStates);
  printMapRecordCount(out, "work vectors", block.getRecords().dworks);
  printMapRecordCount(out, "data stores", block.getRecords().dataStores);
  // The cast is tried on the handle, not on `block`, because the lookup table class derives from
  // the handle's type. Other blocks give null and print no lookup line.
  if (const auto* lookup = dynamic_cast<const VQCG::LookupTableBlock*>(&handle)) {
    const VQCG::LookupTable& table = *lookup->getFace().getLookupTable();
    fmt::print(out, "    lookup table: {}\n", table.isDescribable ? table.breakpointSpecification : "not described");
  }
}

/// The function of a referenced model takes the sizes of a variable-size root input as one of its canonical DWorks.
void findSizesOfExternalInputs(const VQRootBD& model) {
  // For other targets `findInputSizes` locates the sizes when the root inputs are laid out. It
  // returns early for a referenced model, so each input is handled by one of the two at most.
  if (!model.isModelReferenceTarget())
    return;
  for (VQCG::ExternalInput& input : model.getCGModel()->getExternalInputs())
    if (VqVarDimsUtil::OutputHasVarDimsElement(input.getBlock(), 0))
      input.canonicalDimSizeDWorkIndex = getCanDWorkIdxForRootInPort(input.getBlock());
}

} // namespace

// The builder is made through `build` so that it outlives this step: `linkHierarchyMap` fetches
// the same object again, and therefore has to run after this function.
void buildHierarchyMap(Build& build) {
  VQRootBD* model = build.model();
  findSizesOfExternalInputs(*model);
  build.make<VQCG::BlockHierarchyMapBuilder>(model->getCGModel(), model, model->getZVBInfo()).buildBlockHierarchyMap();
}

// The parameters and the code info are put into the model first, because `initializeCodegenInfo`
// is then handed that model. A model without a parameter table or an interface builder skips the
// matching part and is still initialized.
void linkHierarchyMap(Build& build) {
  const VQRootBD* model = build.model();
  VQCG::CGModel& cgModel = *model->getCGModel();
  if (const vqAggParamTable* table = model->getCompBd()->getParamRefTable())
    makeModelParameters(cgModel, *table);
  // Lookup tables add their entries to the descriptor.
  if (ZVBComponentInterfaceBuilder* builder = model->getZVBContext()->getZVBInterfaceBuilder())
    cgModel.setCodeInfo(builder->getZVBComponentInterface(/*collect=*/false));
  build.get<VQCG::BlockHierarchyMapBuilder>().initializeCodegenInfo(&cgModel);
}

// Reads the map from the code-generation model, so the map must have been built. Blocks are
// indented by two spaces under their system, and their details by four.
void dumpHierarchyMap(const Build& build, std::ostream& out) {
  for (const auto& system : build.model()->getCGModel()->getBlockHierarchyMap()->getGraphicalSubsystems()) {
    fmt::print(out, "System \"{}\"\n", system->getName());
    for (const auto& block : system->getBlocks())
      printMapBlock(out, *block);
  }
}

} // namespace host
