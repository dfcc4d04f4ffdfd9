// What the generated code needs to know of one root Inport.
#pragma once

#include "engine/Fwd.h"

namespace VQCG {

class ExternalInput {
public:
  explicit ExternalInput(const VQBlock* inport) : inport_(inport) {}

  const VQBlock* getBlock() const { return inport_; }
  const std::string& getIdentifier() const { return identifier_; }
  void setSignalIdRecord(std::string identifier) { identifier_ = std::move(identifier); }

  ssZVBStorageType getStorageClass() const;
  std::string getStorageClassString() const;
  bool getRequiresGlobalAccess() const;
  bool getHasVarDims() const;

  // Set by whoever lays the inputs out. -1 is none, but 0 for the type.
  int cgTypeIndex = 0;
  int varGroupIndex = -1;
  int varGroupMemberIndex = -1;
  int sizeVarGroupIndex = -1;
  int sizeVarGroupMemberIndex = -1;
  int dimSizeDWork = -1;
  int canonicalDimSizeDWorkIndex = -1;
  int padding = 0;

private:
  const VQBlock* inport_;
  std::string identifier_;
};

} // namespace VQCG
