// Whether shared code can use a parameter, and through which header it reaches data with a custom storage class.
#pragma once

#include "engine/Fwd.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DataTypeTable.h"

namespace VQCG::rls {

/// These two record the headers of the variables that pass, for the library subsystem that owns `subsystem`.
bool isParamBlocker(const vqParam* parameter, const SubsystemBlock* subsystem);
bool workspaceParamsBlockReuse(const AST* expression, const SubsystemBlock* subsystem);

bool isAllZeroParamValue(const DataTypeTable* table, const vqParam* parameter);

/// The header that declares the datum, empty if it needs none; nothing when shared code cannot reach it.
std::optional<std::string> getCustomStorageHeaderOfParam(const vqParam* variable, const VQRootBD* bd);
std::optional<std::string> getCustomStorageHeaderOfDWork(const VQBlock* block);

/// As it stands in an include line: with an extension, and in quotes unless it came in angle brackets.
std::string formatIncludeFileName(std::string_view header);
void recordSharedDataIncludes(const SubsystemBlock* subsystem, const std::vector<std::string>& includes);

} // namespace VQCG::rls
