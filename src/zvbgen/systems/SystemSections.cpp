// Two sections of a "System" record: the root inputs and outputs of an exported function-call subsystem, and the
// systems and referenced models that the system's file includes.

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "support/Sizes.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbgen/systems/SystemRecordParts.h"
#include "zvbgen/systems/SystemSupport.h"

#include <boost/algorithm/string/join.hpp>
#include <fmt/format.h>

#include <map>
#include <unordered_set>

namespace {

struct OutputRegion {
  int start;
  int width;
};

/// "[0, 2]": the positions whose flag is set.
std::vector<int> flaggedPositions(const std::vector<std::uint8_t>& flags, std::uint8_t value) {
  std::vector<int> positions;
  for (int i = 0; i < vq::count(flags); ++i)
    if (flags[static_cast<std::size_t>(i)] == value)
      positions.push_back(i);
  return positions;
}

std::string vectorText(const std::vector<int>& values) {
  std::vector<std::string> items;
  for (const int value : values)
    items.push_back(std::to_string(value));
  return vqs::writer::bracket(items);
}

/// Records, for each root Outport that the block's outputs reach, that it is written and in which elements.
void collectExportedOutputRegions(const VQBlock* block, std::vector<std::uint8_t>& used,
                                  std::vector<std::vector<OutputRegion>>& regions) {
  for (int port = 0; port < block->getGrNumOutputPorts(); ++port)
    for (const VqeActDst& destination : vqeGetActDsts(block, port)) {
      const VQBlock* reached = destination.getBlock();
      if (reached->getBlockType() == VQ_OUTPORT_BLOCK && !reached->getParent()) {
        const std::size_t output = static_cast<std::size_t>(GetOutputPortNumber(reached) - 1);
        used[output] = 1;
        regions[output].push_back(
            {vq::narrowSize(destination.getStartEl()), vq::narrowSize(destination.getRegionLen())});
      } else if (reached->getBlockType() == VQ_MERGE_BLOCK) {
        collectExportedOutputRegions(reached, used, regions);
      }
    }
  if (const SubsystemBlock* subsystem = block->asSubsystem(); subsystem && subsystem->GetSubsystemCompInfo())
    for (const VqCallGraphNode* child : subsystem->GetSubsystemCompInfo()->getChildCallGraph()->getChildren())
      if (const SubsystemBlock* childBlock = child->getSubsystemBlock())
        collectExportedOutputRegions(childBlock, used, regions);
}

void writeExportedInputs(vqs::writer::blockDiagram& writer, const ZVBInfo* info, const SubsystemBlock* subsystem) {
  const int numInputs = info->cbd->getCompRoot()->getNumDataInputPorts();
  if (numInputs <= 0)
    return;
  std::vector<std::uint8_t> used(static_cast<std::size_t>(numInputs), 0);
  std::vector<std::uint8_t> latched(static_cast<std::size_t>(numInputs), 1);
  markRootInputsOfExportedFcnCallSubsystem(subsystem, used, latched);

  const std::vector<int> read = flaggedPositions(used, 1);
  if (read.empty())
    return;
  writer.wrVector("ExternalInputs", vq::count(read), vectorText(read));
  std::vector<int> unlatched;
  for (const int input : read)
    if (!latched[static_cast<std::size_t>(input)])
      unlatched.push_back(input);
  if (!unlatched.empty())
    writer.wrVector("NonLatchedInputs", vq::count(unlatched), vectorText(unlatched));
}

void writeExportedOutputs(vqs::writer::blockDiagram& writer, const ZVBInfo* info, const SubsystemBlock* subsystem) {
  const int numOutputs = info->cbd->getCompRoot()->getNumDataOutputPorts();
  if (numOutputs <= 0)
    return;
  std::vector<std::uint8_t> used(static_cast<std::size_t>(numOutputs), 0);
  std::vector<std::vector<OutputRegion>> regions(static_cast<std::size_t>(numOutputs));
  collectExportedOutputRegions(subsystem, used, regions);

  const std::vector<int> written = flaggedPositions(used, 1);
  if (written.empty())
    return;
  writer.wrVector("ExternalOutputs", vq::count(written), vectorText(written));
  if (VQFEAT_SSBuildExportFunctions.value() <= 1)
    return;
  writer.wrIntegerParam("NumExternalOutputRollRegions", vq::count(written));
  for (const int output : written) {
    std::vector<OutputRegion>& outputRegions = regions[static_cast<std::size_t>(output)];
    std::ranges::stable_sort(outputRegions, {}, &OutputRegion::start);
    vqsWriterVectorBuilder elements("Elements");
    for (const OutputRegion& region : outputRegions)
      elements.addElement(region.width == 1 ? fmt::format("{}", region.start)
                                            : fmt::format("{}:{}", region.start, region.start + region.width - 1));
    writer.wrElement("ExternalOutputRollRegion", [&] { elements.write(&writer); });
  }
}

int systemIndexOf(const VQBlock* block, const VQRootBD* bd) {
  return gcg_SubsystemNode(block, bd)->getSystemIdx();
}

/// The header that a reusable parent's code is declared in.
const std::string& headerTextOf(const VQBlock* block) {
  const bdCompInfo* system = block->asSubsystem()->GetSubsystemCompInfo();
  return VQFEAT_ControlSourceFileNaming.value() > 0 ? system->sourceFileName : system->fileName;
}

} // namespace

void writeExportedIO(const ZVBInfo* info, const SubsystemBlock* subsystem) {
  vqs::writer::blockDiagram& writer = *getRecordWriter(info);
  writer.wrIntegerParam("ExportedId", static_cast<int>(subsystem->getExportedId()));
  writeExportedInputs(writer, info, subsystem);
  writeExportedOutputs(writer, info, subsystem);
}

void writeIncludedSystems(const ZVBInfo* info, VqCallGraphNode* node) {
  vqs::writer::blockDiagram& writer = *getRecordWriter(info);
  SystemIncludes& includes = *node->includes;
  const VQRootBD* bd = info->bd;

  std::vector<int> children;
  for (const VQBlock* block : includes.childSystems)
    children.push_back(systemIndexOf(block, bd));
  writer.wrIntegerVector("IncludedChildSystemIdx", children);

  std::vector<int> parents;
  std::vector<int> parentHeaders;
  const std::string* lastHeader = nullptr;
  for (const VQBlock* block : includes.reusableParents) {
    parents.push_back(systemIndexOf(block, bd));
    if (const std::string& header = headerTextOf(block); !lastHeader || header != *lastHeader) {
      parentHeaders.push_back(parents.back());
      lastHeader = &header;
    }
  }
  writer.wrIntegerVector("IncludedReusableParentSystemIdx", parents);
  writer.wrIntegerVector("IncludedReusableParentHeaderFiles", parentHeaders);

  // A model is included once, whichever of its blocks comes first.
  std::unordered_set<std::string> models;
  std::erase_if(includes.modelReferences, [&](const VQBlock* block) {
    if (ZVBCGTest::isPGTBlockFcnRemovedInIR(block))
      return true;
    const std::string& model = mdlref::GetModelRefName(block);
    VQ_ASSERT_MSG(!model.empty(), "!(thisFileName.empty())");
    return !models.insert(model).second;
  });
  writer.wrIntegerParam("NumIncludedModelReference", includes.modelReferences.size());
  for (const VQBlock* block : includes.modelReferences)
    writer.wrElement("IncludedModelReference", [&] {
      const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(block);
      writer.wrIntegerParam("SysIdx", index.systemIdx);
      writer.wrIntegerParam("BlockIdx", index.blockIdx);
    });
}
