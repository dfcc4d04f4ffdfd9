// What the code descriptor keeps about the macros and variants of the generated code.
#pragma once

#include "numeric/Array.h"

#include <map>
#include <set>

class VQCompBD;

namespace ZVBCG {

/// The variant controls in dimension expressions, with the fields "Name" and "Value"; null when there are none.
krArrayPtr getImportedMacroValues(const VQCompBD* compBD);

/// With the fields "Name" and "Condition"; null when the model's variants are not annotated.
krArrayPtr getCodeCompileVariantAnnotations(const VQCompBD* compBD);
std::map<std::string, std::string> getPostBuildVariantAnnotations(const VQCompBD* compBD);
std::map<std::string, std::set<std::pair<std::string, int>>> getPostBuildVariantCondTerms(const VQCompBD* compBD);
std::map<std::string, std::set<std::string>> getStartupVariantExprs(const VQCompBD* compBD);

} // namespace ZVBCG
