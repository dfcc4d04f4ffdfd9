// A parameter: a workspace variable as the code sees it, a block's evaluated dialog value, or its run-time value.
#pragma once

#include "engine/parameters/Expression.h"
#include "engine/parameters/PreserveDimensions.h"
#include "engine/parameters/VqArray.h"
#include "engine/types/StorageClass.h"
#include "support/Checksum.h"
#include "support/Facts.h"
#include "support/Owned.h"
#include "support/SharedText.h"

#include <boost/container/small_vector.hpp>

#include <memory>
#include <optional>
#include <string>

class VQBlock;
class VQCompBD;
class VqParam;
class VqVariantVariable;
struct vqAggParamTableEl;
namespace CG {
class Var;
}
namespace VQTypeSys {
class DataTypeTable;
}
namespace VqFcnCallMgr {
class VqCallGraphNode;
}

enum vqParamType { WS_PARAM = 0, EVALED_DLG_PARAM = 1, RUN_TIME_PARAM = 2 };
enum vqPrmDataFormat { PRM_DATA_VOID_PTR = 1, PRM_DATA_KR_ARRAY = 2 };

/// The pointer field of a structure through which a block reaches its parameter.
struct PointerField {
  int index;
  DTypeId pointerType;
  /// The bytes of the pointer.
  std::uint64_t storage;
};

/// The name, shape and value of a parameter.
class VqPrmDataAttribs {
public:
  const std::string& getName() const { return name.get(); }
  DTypeId getDataTypeId() const { return value.dataTypeId; }
  const DimsInfo& getDims() const { return value.dims; }
  bool getComplexity() const { return value.isComplex; }

  vqPrmDataFormat getDataFormat() const { return getArray() ? PRM_DATA_KR_ARRAY : PRM_DATA_VOID_PTR; }
  /// The array or the raw elements, as the format says.
  const void* getData() const { return getArray() ? getArray().get() : getDataAsVoidPtr(); }
  /// The raw elements, which every parameter has.
  const void* getDataAsVoidPtr() const { return value.bytes.data(); }
  const krArray* getDataInKrArrayFormat() const { return getArray().get(); }

  /// The run-time and dialog parameters of a block share their name, as do the parameters of blocks of one type, so
  /// each name is kept once.
  vq::SharedText name;
  VqArray value;
  /// The dialog parameters from which a run-time parameter is computed: mostly one, which takes no memory of its own.
  boost::container::small_vector<int, 2> dlgParamIndices;
  /// The position among the block's run-time parameters; -1 for one that code generation made.
  int index = -1;
  /// No evaluated dialog parameter stands behind this run-time parameter.
  bool hasNoCorrespondingEDPrmAttribs = false;

#define VQ_FACTS_OWNER VqPrmDataAttribs
#define VQ_FACTS_TABLE "engine/parameters/DataAttribs.def"
#define VQ_FACTS_SPARSE
#include "support/Facts.inc"
};

/// One use of a stored parameter.
struct vqParamRefNode {
  enum class Kind { Block = 0, ModelArgument = 1, NoBlock = 2 };

  Kind kind = Kind::Block;
  /// The using block; for a model argument, the subsystem that takes it.
  const VQBlock* block = nullptr;
  /// The block's run-time parameter; without a block, the parameter that needs this one.
  vqParam* param = nullptr;
  /// The position among the block's parameters, or among the model's arguments.
  int paramIdx = -1;
  int alignment = 1;
  VqFcnCallMgr::VqCallGraphNode* refCGNode = nullptr;
};

using vqParamRefList = std::vector<vqParamRefNode>;

class vqParam {
public:
  /// `owner` is null for a workspace variable of the model.
  vqParam(vqParamType type, VQRootBD* root, VQBlock* owner)
      : link_(type == RUN_TIME_PARAM ? Link{.evaledDlgParam = nullptr} : Link{.expression = nullptr}), root_(root),
        owner_(owner), type_(type) {}
  ~vqParam();
  vqParam(const vqParam&) = delete;
  vqParam& operator=(const vqParam&) = delete;

  vqParamType getParamType() const { return static_cast<vqParamType>(type_); }
  VqPrmDataAttribs* getPrmDataAttribs() { return &attribs_; }
  const VqPrmDataAttribs* getPrmDataAttribs() const { return &attribs_; }
  std::int64_t getCachedPrmWidth() const { return attribs_.value.getNumElements(); }
  /// Equal for two parameters exactly when they can share their storage.
  vqChecksumValue getCheckSum() const;

  /// The expression of an evaluated dialog parameter or of a mask's variable; null for a literal value and for a
  /// run-time parameter.
  AST* getExpression() const { return hasExpression() ? link_.expression : nullptr; }
  void setExpression(std::unique_ptr<AST> expression);
  const AST* getEDPInfo() const { return getExpression(); }
  /// The same, as long as the generated code computes the value from it.
  AST* getEDPParamMap() const { return getMapsToInterfacedVars() ? getExpression() : nullptr; }
  /// The evaluated dialog parameter of a run-time parameter, or null.
  vqParam* getEvaledDlgParam() const { return hasExpression() ? nullptr : link_.evaledDlgParam; }
  void setEvaledDlgParam(vqParam* dialog);

  /// The variable of a workspace parameter, or null.
  VqVariable* getVariable() const { return aside_ ? aside_->variable : nullptr; }
  void setVariable(VqVariable* variable) { aside().variable = variable; }
  /// The object of a workspace parameter, or null.
  krArray* getWSPParamObj() const { return getParamObject().get(); }
  const std::shared_ptr<krArray>& getParamObject() const;
  void setParamObject(std::shared_ptr<krArray> object) { aside().object = std::move(object); }
  bool getIsGlobal() const;
  /// The uses of a workspace parameter.
  const vqParamRefList& getWSPbRefList() const;
  /// The same, to be changed.
  vqParamRefList& changeWSPbRefList() { return aside().references; }
  /// Inside a For Each subsystem that partitions the parameter, its value in each iteration.
  const std::vector<VqArray>& getIterationValues() const;
  void addIterationValue(VqArray value) { aside().iterationValues.push_back(std::move(value)); }
  /// The choices of a variant variable, or null.
  VqVariantVariable* getVariantVariable() const { return aside_ ? aside_->variantVariable.get() : nullptr; }
  void setVariantVariable(vq::Owned<VqVariantVariable> variable) { aside().variantVariable = std::move(variable); }

  /// The run-time parameters that are computed from a workspace parameter.
  const std::vector<vqParam*>& getWSPRTPUsageInfo() const;
  void addRTPUser(vqParam* user) { aside().users.push_back(user); }
  /// The workspace parameters that a run-time parameter is computed from.
  std::vector<vqParam*> getRTPWSPUsageInfo() const;
  void removeRTPUser(const vqParam* user);

  friend VQBlock* gsp_vqBlockOwner(const vqParam* parameter) { return parameter->owner_; }
  friend VQRootBD* gsp_blockDiagram(const vqParam* parameter) { return parameter->root_; }

private:
  /// What only workspace parameters and a few others have, made when it is first given: most block parameters take
  /// no room for it.
  struct Aside {
    VqVariable* variable = nullptr;
    std::shared_ptr<krArray> object;
    vqParamRefList references;
    std::vector<vqParam*> users;
    vq::Owned<VqVariantVariable> variantVariable;
    std::vector<VqArray> iterationValues;
  };
  Aside& aside() {
    if (!aside_)
      aside_ = std::make_unique<Aside>();
    return *aside_;
  }
  /// A run-time parameter has an evaluated dialog parameter, any other parameter may own an expression.
  bool hasExpression() const { return type_ != RUN_TIME_PARAM; }

  /// The member that `hasExpression` names is the one in use, from the constructor on.
  union Link {
    AST* expression;
    vqParam* evaledDlgParam;
  } link_;
  std::unique_ptr<Aside> aside_;
  VQRootBD* root_;
  VQBlock* owner_;
  VqPrmDataAttribs attribs_;
  /// A `vqParamType`, kept small so that it shares a word with the facts below.
  std::uint8_t type_;

#define VQ_FACTS_OWNER vqParam
#define VQ_FACTS_TABLE "engine/parameters/Param.def"
#define VQ_FACTS_SPARSE
#include "support/Facts.inc"
};

inline vqParamType gsp_paramType(const vqParam* parameter) {
  return parameter->getParamType();
}
inline const std::string& gsp_name(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->getName();
}
inline VQRootBD* gsp_vqBdOwner(const vqParam* parameter) {
  return gsp_blockDiagram(parameter);
}
inline CG::Var* gsp_cgVar(const vqParam* parameter) {
  return parameter->getCGVar();
}
inline CG::Var* gsp_dataConnectorVar(const vqParam* parameter) {
  return parameter->getDataConnectorVar();
}

// Type and shape.

VQTypeSys::DataTypeTable* gsp_DataTypeTableInternal(const vqParam* parameter);
inline DTypeId gsp_dataTypeId(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->getDataTypeId();
}
DTypeId gsp_storageDataTypeId(const vqParam* parameter);
DTypeId gsp_dataTypeIdForPooling(const vqParam* parameter);
DTypeId gsp_dataTypeIdForCodeGen(const vqParam* parameter);
/// The type of what holds the value: a pointer type for data that a structure points to, else the value's own.
DTypeId gsp_containerDataTypeId(const vqParam* parameter);
DTypeId gsp_containerStorageDataTypeId(const vqParam* parameter);
/// The bus type that stands for a structure type after compile, else the parameter's own type.
DTypeId gsp_PostCompStruct2BusDataTypeId(const vqParam* parameter);
inline std::int64_t gsp_width(const vqParam* parameter) {
  return parameter->getCachedPrmWidth();
}
inline const DimsInfo& gsp_dims(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->getDims();
}
inline bool gsp_complexSignal(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->getComplexity();
}
inline vqPrmDataFormat gsp_dataFormat(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->getDataFormat();
}
inline bool gsp_outputAsMatrix(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->outputAsMatrix;
}
/// Refuses dimensions with another number of elements.
[[nodiscard]] vqsvDiagnosticImpl* ssp_dims(vqParam* parameter, DimsInfo dims);
inline int vqGetSymbDimsIdFromWSParam(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->value.getSymbolicDims();
}

// Value.

bool gsp_IsFiniteNumericNDMatrix(const vqParam* parameter);
bool gsp_IsNumericInfOrNaNMatrix(const vqParam* parameter);
/// The value can stand in a static initializer: it is finite, or a structure.
bool ParamIsConstOrStruct(const vqParam* parameter);
bool ParamIsNumericStruct(const vqParam* parameter);
/// More than one element, all finite numbers.
bool IsConstNumericArray(const vqParam* parameter);
/// Of an enumerated parameter: the position of each element among the literals.
std::vector<int> vqGetOrdinalValuesFromEnumObject(const vqParam* parameter);
/// The checksum under which models share a constant; nothing for a parameter that cannot be shared.
std::optional<vqChecksumValue> gsp_sharedParameterChecksum(const vqParam* parameter);
/// A constant array or structure that is worth sharing between models.
bool gsp_rtPrm_IsForConstShare(const vqParam* parameter);

// Storage.

/// Where the parameter lives, given the tuning mode. With `asSpecified`, a class that only the mode implies is `Auto`.
ssZVBStorageType gsp_filteredStorageClass(const vqParam* parameter, bool asSpecified = false);
inline bool gsp_isTunable(const vqParam* parameter) {
  return gsp_filteredStorageClass(parameter) != ssZVBStorageType::Auto;
}
inline bool gsp_isConstRTP(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->isConstant;
}
inline bool gsp_transformed(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->isTransformed;
}
/// A run-time parameter whose value the generated code cannot compute from its expression.
inline bool gsp_isCalculated(const vqParam* parameter) {
  return parameter->getParamType() == RUN_TIME_PARAM &&
         (gsp_transformed(parameter) || parameter->getRTPCantMakeTransformedTun());
}
/// The index of the parameter's element in the aggregate table, or -1.
int vqGetParamTableIdx(const vqParam* parameter);

// Run-time parameters and their dialog.

inline vqParam* vqGetEvaledDlgParamFromRTParam(const vqParam* parameter) {
  return parameter->getEvaledDlgParam();
}
inline int gsp_nDialogParamIndices(const vqParam* parameter) {
  return vq::count(parameter->getPrmDataAttribs()->dlgParamIndices);
}
/// -1 past the last.
int gsp_logicalDlgParamIndex(const vqParam* parameter, int position);
/// The run-time parameter that its block maps to this one (see `aliasOf`), the first in order; the parameter itself
/// when none is mapped to it.
const vqParam* getOrigRTPThruMapping(const vqParam* parameter);
inline int gsp_bareDlgParamIndex(const vqParam* parameter, int position) {
  return gsp_logicalDlgParamIndex(parameter, position);
}

/// The parameter of the table that holds a run-time parameter's value: the one that its entry links, which is itself
/// unless it shares the entry of a workspace parameter, or the one workspace parameter that it is a plain use of. Null
/// when there is none.
const vqParam* GetModelPrmFromBlockPrm(const vqParam* parameter);

// Workspace parameters.

inline bool gsp_isCollapsedSubExpr(const vqParam* parameter) {
  return parameter->getWSPIsCollapsedSubExpr();
}
/// The value of a mask parameter, stored under the mask's block because every parameter is tunable.
bool gsp_isTunableCollapsedWSPrm(const vqParam* parameter);
/// A variant condition depends on the parameter.
inline bool gsp_isVariantControl(const vqParam* parameter) {
  return parameter->getIsVariantControlParamInConditionExprWithRuntime() ||
         parameter->getIsVariantControlParamInConditionExprWithCC();
}
/// Null without a parameter object.
VqParam* vqGetParamObjectFromWSParam(const vqParam* parameter);
inline bool IsWSPrmUsed(const vqParam* parameter) {
  return !parameter->getWSPbRefList().empty();
}
/// The blocks that use the parameter.
std::vector<const VQBlock*> gsp_refBlksArray(const vqParam* parameter);
bool gsp_IsBPObjectParam(const vqParam* parameter);
inline bool gsp_IsVariantVariable(const vqParam* parameter) {
  return parameter->getVariantVariable() != nullptr;
}
bool gsp_IsCCOrStVariantVariable(const vqParam* parameter);
inline VqVariantVariable* gsp_wsPrm_VariantVariableObject(const vqParam* parameter) {
  return parameter->getVariantVariable();
}

namespace vqprmeng {

/// The checksum under which collapsed expressions with equal values and equal uses are pooled.
vqChecksumValue vqGenChecksumForWSParam(const vqParam* parameter);

/// A numeric type beyond the built-in ones that generated code can store.
bool isFixptDTSupportedForCodeGen(const VQTypeSys::DataTypeTable* types, DTypeId type);

namespace NdIndexingParamUtils {
/// The generated code indexes the parameter by its dimensions.
bool isParameterND(const vqParam* parameter);
inline bool isParamCGTypeND(const vqParam* parameter) {
  return isParameterND(parameter);
}
} // namespace NdIndexingParamUtils

} // namespace vqprmeng
