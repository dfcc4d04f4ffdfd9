// The steps that choose the identifiers of a record-file run. Their order decides which of two equal names is mangled.
#pragma once

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/BlockIO.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/SFSConfig.h"
#include "records/ZVBInfo.h"

inline bool FirstInstanceAndNotIgnored(const VqCallGraphNode* cg) {
  return !cg->isFurtherInstance() && !cg->ignoredByEngine();
}
/// The node's own structures hold its data.
inline bool isScopeNode(const VqCallGraphNode* cg) {
  return cg->getHStructCGNode() == cg;
}
bool StartOfNodeWithScopeForDWork(const VqCallGraphNode* cg);

/// The subsystem is a function whose name the user has typed in.
bool hasUserSpecifiedFcnName(const SubsystemBlock* block);
/// The mangle source of everything that belongs to a reusable library subsystem's function.
std::string libraryFcnMangleSrc(const SubsystemBlock* block);
/// The token of the type under which values of `type` are pooled; empty for no type.
std::string pooledTypeToken(DTypeId type, const VQRootBD* bd);
/// The token of the system that holds the block.
std::string systemTokenOf(const VQBlock* block);
/// A name with a fix that is kept whole, within `maxLength`.
std::string addPrefix(std::string_view fix, std::string_view name, int maxLength);
std::string addSuffix(std::string_view name, std::string_view fix, int maxLength);

[[nodiscard]] vqsvDiagnosticImpl* setUpLoggingAndToFileSeeds(const VQCompBD* cbd);
void registerSystemFcnNames(ZVBInfo* info);

/// Names that the user fixed are registered before those that can yield.
enum class NamingPass { UserNamed, Others };

void reserveLocalNames(const ZVBInfo* info);
void registerBlkId(VQBlock* block, E_ZVBCG_ENV env);
void registerBlockIOIdentifiers(const VqCallGraphNode* cg, BufferSection section, NamingPass pass);
void registerDWorkIdentifiers(const VqCallGraphNode* cg, NamingPass pass);
void registerRootInportIdentifiers(const ZVBInfo* info, NamingPass pass);
void reserveRootOutportIdentifiers(const ZVBInfo* info);

void registerProtectedParamIdentifiers(const ZVBInfo* info);
void registerParamIdentifiers(const VqCallGraphNode* cg);
/// Records in the parameter table the virtual subsystems of first instances that own parameters, as naming the
/// parameters does, for a description of the parameters that comes before the identifiers are chosen.
void recordFirstInstanceVirtualSubsystems(const VQCompBD* cbd);

/// Names the arguments of the node's function. An isolated scope does not see the names around it.
void registerCanonicalArgIds(const VqCallGraphNode* cg, bool isIsolated);
/// Names the data structures of the systems at and below the node.
void registerCallGraphDataIds(const VqCallGraphNode* cg);
/// That step has named the node's arguments too, because they are global.
bool argumentsAreNamedWithData(const VqCallGraphNode* cg);
