// Tells file packaging which header declares each type and symbol of a referenced model.
#pragma once

#include "cgmodel/packaging/PackagingHandlers.h"

class VQBlock;

namespace VQCG {

class FilePackagingTypesHandlerImpl final : public FilePackagingTypesHandler {
public:
  using FilePackagingTypesHandler::FilePackagingTypesHandler;

  void handleModelrefTypes(const VQCompBD* cbd) override;
  void handleModelrefInterfaceTypes(const VQCompBD* cbd) const;
  void handleChildDataGroups(const VQCompBD* cbd) const;

private:
  void declareClassOfModelBlock(const VQBlock* block, const std::string& modelHeader) const;
  /// An empty name declares nothing.
  void declare(const std::string& symbol, const std::string& header) const;
};

} // namespace VQCG
