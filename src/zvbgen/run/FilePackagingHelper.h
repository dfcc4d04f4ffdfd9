// Places the generated functions, variables and types in their files and computes the files' dependencies.
#pragma once

#include <string>
#include <utility>

struct ZVBInfo;

namespace ZVBCG {
class ZVBContext;
}

namespace vq::fcncall {
class CompVequorFunction;
}

namespace VQCG {

/// The IR context of the run's diagram, which must have one.
ZVBCG::ZVBContext& contextOf(const ZVBInfo* info);

class FilePackagingHelper {
public:
  explicit FilePackagingHelper(ZVBInfo* info) : info_(info) {}
  virtual ~FilePackagingHelper() = default;

  void finalizeFilePackaging() const;

private:
  using Function = vq::fcncall::CompVequorFunction;

  void handleModelTypes() const;
  void handleVars() const;
  void handleAccessFunctions() const;
  void parsePublishedFunctions() const;
  void handleExportedSubsystemHeaders() const;
  void handleDataInterfaceSymbols() const;
  void updateFileNodeDependencies() const;

  bool skipFilePackagingParser() const;
  bool isPackagedFunction(const Function& function) const;
  bool needsBlkStructHeader(const Function& function) const;
  std::string getFunctionName(Function& function) const;
  std::string getScopedHeaderFile(const Function& function) const;
  std::string getDefaultHeaderFile(Function& function) const;
  std::string getMappedHeaderFile(Function& function) const;
  std::string getDefinedFunctionHeaderFile(Function& function) const;
  /// The header, and the name by which the function is called.
  std::pair<std::string, std::string> getExternalFunctionHeaderFile(Function& function) const;
  std::string getAutosarHeaderFile(Function& function) const;
  std::string getSourceFile(const Function& function) const;

  ZVBInfo* info_;
};

} // namespace VQCG
