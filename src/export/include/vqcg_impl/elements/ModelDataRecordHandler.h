// The questions that the code descriptor asks about one datum of the generated code.
#pragma once

#include "engine/Fwd.h"

#include <string_view>

class VqDataObject;

namespace CG {
class Type;
}
namespace vqexec::sto::rate {
class Rate;
}
namespace ZVB_CORE {
class CoderDI;
}

namespace CodeSpecifications {
enum class ModelElementType;
}

namespace VQCG {

class ModelDataRecordHandler {
public:
  explicit ModelDataRecordHandler(const ZVBCG::ZVBContext* context) : fContext(context) {}
  virtual ~ModelDataRecordHandler() = default;

  virtual CG::Type* getUnflatType() const = 0;
  virtual CG::Var* getUnflatVar(CG::Type* type) const = 0;
  virtual int getSymbolicDimsID() const = 0;
  virtual std::vector<std::int64_t> getDims() const = 0;
  /// That of the chart for data inside one, and of the drawn block for data of a synthesized one.
  virtual std::string getQID() const;
  virtual bool useFrameType() const = 0;
  virtual CG::Var* getFlatVar() const = 0;
  virtual bool useMethodToAccessData() const = 0;
  virtual std::string getMethodNameForDataAccess() const = 0;
  virtual bool autoDataIsDefinedInModelFile() const = 0;
  /// Only for automatic storage: whether the datum lies outside the model's class.
  virtual bool useGlobalStructToAccessData() const;
  virtual ssZVBStorageType getStorageClass() const = 0;
  virtual std::string getDataInterfaceName() const;
  virtual bool initializeOutsideOfVarGroups() const;
  virtual const vqexec::sto::rate::Rate* getRate() const = 0;
  virtual int getZVBFileIndex() const = 0;
  virtual bool isQueued() const = 0;
  virtual int getQueueLength() const = 0;
  virtual const VQBlock* getBlock() const = 0;
  virtual bool shouldCreateDataInterface() const = 0;
  virtual std::string getUnit() const = 0;
  /// The minimum and the maximum.
  virtual std::pair<std::string, std::string> getRange() const = 0;
  /// Only for a model that is generated as a class.
  virtual int getClassMemberVisibility(const CGModel* cgModel) const;
  virtual std::string getTypeQualifierString() const { return {}; }
  virtual bool isState() const { return false; }
  virtual const VqDataObject* getDataObject() const = 0;

protected:
  const ZVBCG::ZVBContext* fContext;
};

/// False for a block that is no Model block.
bool getModelRefBlockOutputPortIsState(const VQBlock* block, int port);
/// `elementType` names a model element type, such as "Internal".
bool isElementMappedToGetSetOrElementWiseAccessFunc(const ZVB_CORE::CoderDI* coderDI, const VQRootBD* bd,
                                                    std::string_view elementType);

} // namespace VQCG
