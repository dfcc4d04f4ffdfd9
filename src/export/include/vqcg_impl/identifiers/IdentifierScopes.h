// Names that are reserved or registered outside the naming of variables, and the data types' side of naming.
#pragma once

#include "engine/Fwd.h"
#include "identifiers/SFSConfig.h"

// The scopes of the diagram's name space. The caller opens and closes them.
void addToScope(const VQRootBD* bd, E_ZVBCG_ENV env, std::string_view name);
std::string getValueInScope(const VQRootBD* bd, E_ZVBCG_ENV env, std::string_view name);
std::string topSymbolInEnv(const VQRootBD* bd, E_ZVBCG_ENV env);
std::string prevSymbolInScope(const VQRootBD* bd, E_ZVBCG_ENV env, std::string_view name);
bool isTopLevelSymbol(const VQRootBD* bd, E_ZVBCG_ENV env, std::string_view name);
void addReusableSubsystemNamesToScope(const VQCompBD* cbd, E_ZVBCG_ENV env);

/// The accelerator identifier of a block I/O buffer, which is registered once.
std::optional<std::string> getBiobName(const VQRootBD* bd, std::string_view biob);
std::string registerAccelId(const VQCompBD* cbd, const VQBlock* block, std::string_view biob);

/// An element of a var group that is no structure. An empty rule stands for that of global variables. Where
/// duplicates are allowed, the name is kept as it stands and shared with other elements allowed duplicates; a name
/// that anything else has, or a keyword, is mangled.
std::string registerUnstructuredVarGroupElement(const VQCompBD* cbd, std::string_view base, std::string_view name,
                                                bool allowsDuplicate, std::string_view rule);
std::string registerUnstructuredVarGroupElement(const VQCompBD* cbd, std::string_view base, std::string_view name,
                                                std::string_view rule);

const ZVBCG::MdlInfoRecordIFace* getDefaultExpMdlInfo(const VQCompBD* cbd);

/// Notes the identifier that a work vector had, and gives every noted one back.
void saveOriginalBlockDWorkIds(const VQRootBD* bd, VQBlock* pBlock, int index, std::string_view identifier);
void restoreOriginalBlockDWorkIds(const VQRootBD* bd);

/// The name of an iterator block's loop variable.
std::string getItervarName(const VQBlock* block);

std::string getBooleanValueIdReplacement(const VQRootBD* bd, bool value);
std::string getTypeLimitReplacement(const VQRootBD* bd, std::string_view typeName, bool isMax);
/// The acronym of a built-in type, for the type token of a naming request; empty for any other type.
std::string mapTypeAId(DTypeId type, const VQRootBD* bd);

/// The first field or enumerator that clashes with a macro, a compiler flag or a field of a custom storage class.
[[nodiscard]] vqsvDiagnosticImpl* CheckDataTypesForMacrosAndCompilerFlags(const VQRootBD* bd);
