// Enter the types, variables and access functions of a build in the symbol tables of its file node manager.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class VQCompBD;

namespace CG {
class Type;
}

namespace ZVBCG {
class ZVBContext;
}

namespace VQCG {

class FileNodeManager;

class FilePackagingTypesHandler {
public:
  explicit FilePackagingTypesHandler(ZVBCG::ZVBContext* context) : context_(context) {}
  virtual ~FilePackagingTypesHandler() = default;

  /// Declares each data type of the model in its header, then the types of referenced models.
  void handleModelTypes();
  virtual void handleModelrefTypes(const VQCompBD*) {}

  /// Notes the dimension symbols that a matrix type is spelled with.
  void updateSymbolicDimsSymbols(const CG::Type* matrixType, const std::set<std::string>& symbols);
  /// The names that a declaration of this type uses.
  std::vector<std::string> getSymbolsForDataType(const CG::Type* type) const;

protected:
  ZVBCG::ZVBContext* getContext() const { return context_; }
  FileNodeManager& getFileNodeManager() const;

private:
  ZVBCG::ZVBContext* context_;
  std::map<const CG::Type*, std::set<std::string>> dimensionSymbols_;
};

class FilePackagingVarsHandler {
public:
  explicit FilePackagingVarsHandler(const ZVBCG::ZVBContext* context) : context_(context) {}

  void handleCoderDataGroupVars() const;
  void handleStandaloneSystemVars() const;
  void handlePredefinedVarGroupVars() const;

private:
  const ZVBCG::ZVBContext* context_;
};

class FunctionPackaging {
public:
  explicit FunctionPackaging(const ZVBCG::ZVBContext* context) : context_(context) {}

  void processAccessFunctions() const;

private:
  const ZVBCG::ZVBContext* context_;
};

} // namespace VQCG
