// The records of the model's root inputs, outputs and port groups.
#pragma once

#include "engine/Fwd.h"

#include <string>
#include <string_view>
#include <vector>

struct VQICAttribs;

namespace VQTypeSys {
class DataTypeTable;
}

namespace vqs::writer {
class blockDiagram;
}

void WriteExternalInputs(ZVBInfo* info);
void WriteExternalOutputs(ZVBInfo* info);
/// "ICAttributes": when a root output of a referenced model takes its initial value.
void WriteICAttributes(const VQICAttribs& attributes, BdWriteInfo* writeInfo);
/// Both records with nothing but the index of each port, for the reduced record file.
void WriteMinimalExternalIO(ZVBInfo* zvbInfo);
void WriteExternalPortGroups(ZVBInfo* info);
void WriteStateOwnerToAccessorsMap(ZVBInfo* info);

/// Whether a root output must be reachable as global data.
bool ExtOutRequiresGlobalAccess(const VQRootBD* bd, const VQBlock* outport);

/// How a referenced model computes the sizes of its variable-size signals.
class VqVarDimsWriter {
public:
  static void writeVarDimsBlockDiagramInfo(ZVBInfo* info);
  static void writeVarDimsOutputSetDimsRules(ZVBInfo* info, int outputIndex);
};

/// Inside "ExternalInputs": the data-file variable of each drawn root input, with the condition and the inactive mark
/// of the first root input that stands for it.
void WriteKRFFileVariables(std::vector<std::string> names, int numInputs, vqs::writer::blockDiagram* writer,
                           const vqGraph* root, const VQCompBD* cbd);
/// Inside an "ExternalInput" record: how a bus input is loaded from its data file, leaf by leaf.
void WriteKRFFileLoadingBusInfo(const VQRootBD* bd, vqs::writer::blockDiagram* writer, const VQBlock* inport,
                                std::string_view identifier);

/// The leaves of a bus, depth first: their paths in the structure, their flat names and the texts of their IR types.
struct KRFFileLoadingLeaves {
  int count = 0;
  std::vector<std::string> lhs;
  std::vector<std::string> rhs;
  std::vector<std::string> typeIndices;
};
void AppendKRFFileLoadingBusElements(const VQRootBD* bd, const VQTypeSys::DataTypeTable* table, DTypeId bus,
                                     KRFFileLoadingLeaves& leaves, std::string_view lhsPrefix,
                                     std::string_view rhsPrefix);
