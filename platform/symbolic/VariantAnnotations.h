// The variant conditions of a whole model, in the forms that the code descriptor lists.
#pragma once

#include <map>
#include <set>
#include <string>

class VQCompBD;

struct VariantAnnotations {
  explicit VariantAnnotations(const VQCompBD* compBD);

  /// By variant object, its condition over system constants, or over post-build criteria.
  std::map<std::string, std::string> codeCompile;
  std::map<std::string, std::string> postBuild;
  /// By post-build variant object, each criterion with the value that it is compared to.
  std::map<std::string, std::set<std::pair<std::string, int>>> postBuildTerms;
  /// The conditions that start-up code decides, with the controls that each reads.
  std::map<std::string, std::set<std::string>> startupExprsAndSymbols;
};
