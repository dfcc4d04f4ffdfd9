// The layout data that compile and code generation share: the aggregate parameter table and the structure padder.
#pragma once

#include <memory>

class VQRootBD;
class VqGenCodeStructPadder;
class vqAggParamTable;

class SharedCompLinkBDData {
public:
  explicit SharedCompLinkBDData(const VQRootBD* root);
  ~SharedCompLinkBDData();

  /// Null while there is none.
  vqAggParamTable* getParamRefTable() const { return table_.get(); }
  void setParamRefTable(std::unique_ptr<vqAggParamTable> table);

  /// The model's padder, unless another one was set.
  VqGenCodeStructPadder* getPadder();
  std::unique_ptr<VqGenCodeStructPadder> releasePadder();
  void setPadder(std::unique_ptr<VqGenCodeStructPadder> padder);

  /// The alignment in force for the structure being laid out; 0 for none.
  int structAlignment = 0;
  bool isBuildingParamTable = false;

private:
  const VQRootBD* root_;
  std::unique_ptr<vqAggParamTable> table_;
  std::unique_ptr<VqGenCodeStructPadder> padder_;
};
