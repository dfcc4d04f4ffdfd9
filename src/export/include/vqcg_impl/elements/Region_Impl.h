// The regions that feed a port of the hierarchy map.
#pragma once

#include "cgmodel/DataInterfaceRecord.h"
#include "cgmodel/hierarchy/Port.h"
#include "engine/Fwd.h"

namespace VQCG {

class Region_Impl : public Region {
public:
  /// `block` is the one whose port the region feeds; `argumentIdx` is -1 unless the region is a function's argument.
  Region_Impl(const VqeActSrc* src, int argumentIdx, const CGModel* cgModel, const VQBlock* block);

  /// The model's record of the storage behind a source, or null.
  static const DataInterfaceRecord* getDataInterfaceRecForActSrc(const VqeActSrc* src, const CGModel* cgModel,
                                                                 const VQBlock* block);
};

class BusSelectionRegion : public Region_Impl {
public:
  BusSelectionRegion(const VqeActSrc* src, int argumentIdx, const CGModel* cgModel, const VQBlock* block);

  std::string getBusSelElIdx() const override { return fElementOffset; }
  std::string getBusSelElCGTypeId() const override { return fElementCGTypeId; }

private:
  std::string fElementOffset;
  std::string fElementCGTypeId;
};

/// The output of a test-pointed Ground block in the simulation target of a referenced model.
class ModelRefSimTgtGroundRegion : public Region_Impl {
public:
  ModelRefSimTgtGroundRegion(const VqeActSrc* src, int argumentIdx, const CGModel* cgModel, const VQBlock* block);

  int getGroundDataTypeIdx() const override { return fDataType; }
  std::string getGroundLabel() const override { return fLabel; }
  bool getGroundIsComplex() const override { return fIsComplex; }
  bool getGroundIsSynthesized() const override { return fIsSynthesized; }

private:
  DTypeId fDataType;
  std::string fLabel;
  bool fIsComplex;
  bool fIsSynthesized;
};

} // namespace VQCG
