// Everything that a build knows about its generated files.
#pragma once

#include "cgmodel/packaging/FileName.h"
#include "cgmodel/packaging/FileNodeManager.h"
#include "cgmodel/packaging/FileRepository.h"

#include <map>
#include <set>
#include <string>

class VQRootBD;

namespace VQCG {

/// The variant conditions under which the model's code includes other headers.
class VQCGHeaderIncludeTracker {
public:
  struct Include {
    /// A C condition; empty when the header is always included.
    std::string condition;
    /// The header is not one of those generated for this model.
    bool isImported = true;
  };

  /// A header that is noted again is included under either condition.
  void addOrUpdateHeaderCondition(const std::string& header, const std::string& condition, bool isImported = true);
  const std::map<std::string, Include>& getIncludes() const { return includes_; }

private:
  std::map<std::string, Include> includes_;
};

struct VQCGFilePackagingManager {
  FileNameTable fileNames;
  FileNodeManager fileNodes;
  VQCGFileRepository repository;
  VQCGHeaderIncludeTracker headerIncludes;
  /// The names of the generated functions that implement callable model functions.
  std::set<std::string> vequorFunctions;
};

/// That of the diagram, made on first use.
VQCGFilePackagingManager& getFilePackagingManager(const VQRootBD* bd);

} // namespace VQCG
