// The options of a Rate Transition block, and what later stages settle about it.
#pragma once

#include "cgmodel/hierarchy/GraphicalBlock.h"

namespace VQCG {

// The two options have no setter here, while the rate data and the resolved flag arrive later
// through separate setters. Neither setter touches the other's field, so being resolved does not
// imply having rate data.
class RateTransitionBlock_Impl : public RateTransitionBlockImpl_Interface {
public:
  RateTransitionBlock_Impl(const VQBlock* blk, bool dataIntegrity, bool dataDeterminism);

  bool getDataIntegrity() const override { return fDataIntegrity; }
  bool getDataDeterminism() const override { return fDataDeterminism; }
  // Null until `setRateData` supplies an object. The pointer stays owned here and dangles once
  // another call replaces the data.
  const RateData* getRateData() const override { return fRateData.get(); }
  void setRateData(std::unique_ptr<RateData> rateData) override { fRateData = std::move(rateData); }
  const VQBlock* getBlock() const override { return fBlock; }
  bool hasBeenResolved() const override { return fIsResolved; }
  // Passing false clears the mark again.
  void markAsResolved(bool isResolved) override { fIsResolved = isResolved; }

private:
  const VQBlock* fBlock;
  std::unique_ptr<RateData> fRateData;
  bool fIsResolved = false;
  bool fDataIntegrity;
  bool fDataDeterminism;
};

} // namespace VQCG
