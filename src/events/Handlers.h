// The handlers of compile events that belong to no other pass. Those without a diagnostic parameter throw.
#pragma once

#include "engine/diagram/VQCompBD.h"

#include <string>
#include <utility>

struct zvbCompInfo;

namespace vqid {
struct AbstractParameter;
using NamedParameter = std::pair<const std::string, AbstractParameter>;
} // namespace vqid

// Before and around the evaluation of the blocks.
void PrecompileCodeGenInitImpl(VQCompBD* cbd);
void CodeGenPreEvalAllBlocksImpl(const VQCompBD* cbd);
void CodeGenPostEvalAllBlocksImpl(const VQCompBD* cbd);
void VQCGPostEvalParamsInitImpl(VQCompBD* cbd);
void CodeGenPostInactiveVariantsRemovalImpl(VQCompBD* cbd);

// Referenced models and their instance parameters.
/// `status` has an entry for each name: whether it is an instance parameter, and its coder data group.
void UpdateTestPointedStatusImpl(const VQBlock* block, const VQBlock* source, const std::vector<std::string>& names,
                                 std::vector<std::pair<bool, std::string>>& status);
void AddInstPBlockTPImpl(const VQCompBD* cbd, const std::vector<const vqid::NamedParameter*>& parameters,
                         ModelReferenceCompileInformation* info, std::map<std::string, std::string>& grouped);
void ValidateVQFcnImpl(const VQCompBD* cbd);
void ValidateReturnByValueOutportsImpl(VQModelRefRootIOCheck& check, vqsvDiagnosticImpl*& diagnostic);

// Once the signals have their attributes.
void CodeGenPostPropagationImpl(VQCompBD* cbd);
void ValidateRootIOForFPCImpl(const VQCompBD* cbd);
void InsertBufInsideSSOutportsImpl(const bdCompInfo* system, vqsvDiagnosticImpl*& diagnostic);
void InsertBufSSFPCImpl(const bdCompInfo* system, vqsvDiagnosticImpl*& diagnostic);
void InsertBufForReusableSubsystemImpl(const bdCompInfo* system, vqsvDiagnosticImpl*& diagnostic);
void PostCompConfigNonvirtSSImpl(VQCompBD* cbd);
void CodeGenPreBlkIOIndicesSetupImpl(const VQCompBD* cbd);
void ValidateDWorkAttribImpl(const VQCompBD* cbd);

// Once the systems have their checksums.
void PostCompReuseImpl(const VQCompBD* cbd);
void VQCGPostChecksumsImpl(const VQCompBD* cbd);
void CodeGenPreSetupForLinkImpl(VQCompBD* cbd);
void CodeGenPostSetupForLinkImpl(VQCompBD* cbd);
/// Appends the work vectors of the first kind to `map`, then those of the second. `offset` counts bytes.
void SetBlkWrkVecIdcsOffsetsImpl(VQCompBD* cbd, std::vector<vqDWorkMap>& map, std::uint64_t& offset, int& firstCount,
                                 DWorkVariableType firstKind, int& secondCount, DWorkVariableType secondKind,
                                 vqsvDiagnosticImpl*& diagnostic);
void VQCompSetupForCodegenImpl(VQCompBD* cbd, bool& ok);

void destroyZvbCompInfo(zvbCompInfo* info);
