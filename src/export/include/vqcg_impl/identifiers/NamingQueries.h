// What the names of functions, parameters and data stores are made from.
#pragma once

#include "engine/Fwd.h"

class VqVariable;
class krArray;
class vqParam;
struct SFSConfig;
struct vqAggParamTableEl;
namespace VqFcnCallMgr {
class VqCallGraphNode;
}

namespace VQCG {
/// The identifier that the request gives. In a model being protected, `name` may be a parameter that has to be hidden.
std::string getIdentifier(const VQRootBD* bd, const std::string& name, SFSConfig& request);
} // namespace VQCG

/// The workspace variable behind a parameter, or null.
VqVariable* findParamVariable(const vqParam* prm, const VQRootBD* bd);
/// The stem of a parameter's identifier: "pooled<n>", or the names of its block and of itself.
std::string getParamZVBNameForRefListNode(ZVBInfo* info, const vqAggParamTableEl* element);

/// The coder data group that the code mappings give a Data Store Memory block; empty for nothing and for any other
/// block.
std::string getDataStoreMemoryIdentifier(const VQRootBD* bd, const VQBlock* block, const std::string& name);

/// Replaces `name` by the model-level identifier registered for it.
[[nodiscard]] vqsvDiagnosticImpl* registerModelIdentifier(const VQCompBD* cbd, std::string& name);

/// The base name of a system's function; `system` is null for the model.
std::string getSystemFcnName(const ZVBInfo* info, const SubsystemBlock* system);
/// The node's data exists once, so it need not be passed down to it.
bool hasNonreusedHierarchy(const VqFcnCallMgr::VqCallGraphNode* node);
/// The node's function has one instance, so its arguments have global names.
bool hasNonreusedName(const VqFcnCallMgr::VqCallGraphNode* node);
bool isRTPrefixAllowed(const VQRootBD* bd);

/// Replaces each text in the cell arrays "functions" and "defines" of `symbols` by the identifier registered for it.
void vqeComputeLumetraSymbolName(const VQRootBD* bd, std::string_view chartPath, krArray* symbols);
