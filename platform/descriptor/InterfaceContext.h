// The link between the IR and the code descriptor. It makes the descriptor's objects for IR types and variables and
// remembers them, so that asking twice gives the same object.
#pragma once

#include "descriptor/CoderTypes.h"
#include "descriptor/Interfaces.h"
#include "descriptor/Regions.h"
#include "support/Ordered.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>
#include <typeindex>

class VqSigHierInfo;
struct VariantConditionTuple;

namespace CG {
class Type;
class Var;
} // namespace CG

namespace VQCG {
struct BusSignalInfo;
namespace StructMetadataFcns {
class BusElement;
/// One entry for each element of a bus.
using BusMetadata = std::vector<std::shared_ptr<const BusElement>>;
} // namespace StructMetadataFcns
} // namespace VQCG

/// A failure inside the descriptor library.
class GenericException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

namespace ZVBCG {

class ZVBCGVarGroup;
class ZVBContext;

struct TypeQualifiers {
  bool isConst = false;
  bool isVolatile = false;

  auto operator<=>(const TypeQualifiers&) const = default;
};

/// The two IR variables from which a datum is described: one whose type keeps the shape that the model gives the
/// datum, and the one that the generated code uses. Without the latter the first stands for both.
struct DescribedVar {
  const CG::Var* unflat = nullptr;
  const CG::Var* flat = nullptr;

  const CG::Var* codeVar() const { return flat ? flat : unflat; }
};

/// The attributes that every data interface has.
struct DataInterfaceFields {
  std::string graphicalName;
  std::string qid;
  ZVB_CORE::DataImplementationPtr implementation;
  ZVB_CORE::TimingInterfacePtr timing;
  ZVB_CORE::VariantInfoPtr variantInfo;
  coder::types::TypePtr type;
  std::string unit;
  ZVB_CORE::RangePtr range;
};

class ZVBInterfaceContext {
public:
  using TimingRateType = ZVB_CORE::TimingInterface::TimingMode;

  struct TimingRateInfo {
    std::uint64_t taskNumber = ZVB_CORE::TimingInterface::kNoTask;
    bool isBoundToExplicitTask = false;
    TimingRateType rateType = TimingRateType::Periodic;
    int priority = ZVB_CORE::TimingInterface::kNoPriority;
    double period = 0;
    double offset = 0;
    std::string name;
  };

  struct TypeEntry {
    const CG::Type* irType;
    coder::types::TypePtr coderType;
  };

  struct SerializationFunctions {
    std::string host;
    std::string target;
    std::string modelReferenceUtilities;
  };

  /// The dimensions of a pointer field of a structure parameter, by the parameter's position and the field's index.
  using PointerFieldDimensions = std::function<std::vector<std::int64_t>(int position, int field)>;

  explicit ZVBInterfaceContext(ZVBContext& context);
  ~ZVBInterfaceContext();

  ZVBContext& getZVBContext() const { return context_; }

  // Types. Null gives null.
  coder::types::TypePtr getCoderType(const CG::Type* type, TypeQualifiers qualifiers = {});
  coder::types::TypePtr getCoderCodeType(const CG::Type* type, TypeQualifiers qualifiers = {});
  /// A matrix type marked as holding frames; any other type is its own frame type.
  coder::types::TypePtr getFrameTypeFromType(const coder::types::TypePtr& type);
  /// Every type and every code type made so far, each after the types that it is made of.
  const std::vector<TypeEntry>& getCTypesMap() const { return types_.entries; }
  const std::vector<TypeEntry>& getCCodeTypesMap() const { return codeTypes_.entries; }
  void replaceZVBRegionType(ZVB_CORE::TypedRegion& region, const CG::Type* type);
  void setZVBRegionInFrameMode(ZVB_CORE::TypedRegion& region);

  // Implementations.
  ZVB_CORE::VariablePtr getZVBVariable(DescribedVar var, TypeQualifiers qualifiers = {});
  /// The same variable, made anew and not remembered, for IR variables that nobody asks about again: it lasts only
  /// as long as what it is given to.
  ZVB_CORE::VariablePtr makeZVBVariable(DescribedVar var);
  /// A pointer of the variable's name to data of the variable's type, or of the type that the variable points to.
  std::shared_ptr<ZVB_CORE::PointerVariable> getZVBPointerVariable(DescribedVar var, TypeQualifiers qualifiers = {});
  /// A variable that the code declares as a pointer to the data's elements.
  ZVB_CORE::VariablePtr getZVBVariableWithPointerType(DescribedVar var);
  /// The structure that holds a group's members: a variable, or a member of the parent group's structure.
  ZVB_CORE::TypedRegionPtr getZVBBaseRegion(const ZVBCGVarGroup* group);
  /// A member of a group's structure. With `getMethod`, that method of the model object gives the structure.
  std::shared_ptr<ZVB_CORE::StructExpr> getZVBStructExpr(const ZVBCGVarGroup* group, DescribedVar var,
                                                         std::string_view getMethod = {});
  /// A member of a group whose structure is a data member of the model object.
  ZVB_CORE::TypedRegionPtr getZVBClassMemberExpr(const ZVBCGVarGroup* group, DescribedVar var, int visibility);
  /// Data that has methods of its own.
  ZVB_CORE::TypedRegionPtr getZVBClassMethodExpr(DescribedVar var, std::string_view setMethod,
                                                 std::string_view getMethod);
  /// A member of a group whose whole structure is set and got through methods.
  ZVB_CORE::TypedRegionPtr getZVBClassStructMethodExpr(const ZVBCGVarGroup* group, DescribedVar var,
                                                       std::string_view setMethod, std::string_view getMethod);
  /// Null unless access functions serve the variable.
  std::shared_ptr<ZVB_CORE::BasicAccessFunctionExpr> getZVBBasicAccessFunctionExpr(const CG::Var* var, bool isRead);
  /// `ioCategory` is a `mapping::AutosarAccessMode`.
  std::shared_ptr<ZVB_CORE::AutosarExpr> getZVBAutosarExpr(DescribedVar var, int ioCategory);
  /// `memoryCategory` is an `AutosarMemoryCategory`.
  std::shared_ptr<ZVB_CORE::AutosarExpr> getZVBAutosarMemoryExpr(const ZVBCGVarGroup* group, DescribedVar var,
                                                                 int memoryCategory);
  /// Null unless the variable's size is set at run time.
  std::shared_ptr<ZVB_CORE::DynamicRegion> getZVBDynamicRegion(DescribedVar var, const coder::types::TypePtr& type);
  /// Null unless the variable holds data of a type whose layout the generated code does not show.
  std::shared_ptr<ZVB_CORE::OpaqueRegion> getZVBOpaqueRegion(DescribedVar var, ZVB_CORE::ModelingElementType kind,
                                                             int index);
  std::shared_ptr<ZVB_CORE::OpaqueRegion> getZVBOpaqueRegionForTimingInfo(int tid, int serviceType,
                                                                          TimingRateType mode);
  void setPointerFieldDimensions(PointerFieldDimensions lookUp) { pointerFieldDimensions_ = std::move(lookUp); }
  /// The variables of the generated code that an implementation has been made for, each once, in the order in which
  /// the first was made.
  std::vector<const CG::Var*> getDataInterfaceVars() const;

  // Prototypes that several callers share.
  bool hasZVBImplementation(const std::string& key) const { return prototypes_.contains(key); }
  /// Made, without name or arguments, on first use.
  coder::types::FunctionPrototypePtr getZVBImplementation(const std::string& key);

  // Data interfaces. Each call makes a new one.
  ZVB_CORE::DataInterfacePtr getZVBDataInterface(DataInterfaceFields fields) const;
  ZVB_CORE::DataInterfacePtr getZVBMessageDataInterface(DataInterfaceFields fields, unsigned queueCapacity) const;
  std::shared_ptr<ZVB_CORE::ReadWriteDataInterface>
  getZVBReadWriteDataInterface(DataInterfaceFields fields, std::string sharingInfo, ZVB_CORE::DataStoreKind kind) const;
  /// Null when neither bound is given.
  ZVB_CORE::RangePtr getRange(std::string minimum, std::string maximum) const;
  /// Null for a record without conditions. `createUniqueId` may be empty.
  ZVB_CORE::VariantInfoPtr getZVBVariantInfo(const VariantConditionTuple& condition,
                                             const std::function<std::string()>& createUniqueId);
  /// Describes an inter-runnable variable as internal data of the component.
  std::shared_ptr<ZVB_CORE::AutosarExpr> getZVBAutosarExpr(DescribedVar var, int ioCategory, DataInterfaceFields fields,
                                                           const CG::Type* graphicalType);
  const ZVB_CORE::DataInterfaces& getInternalData() const { return internalData_; }

  // The model object of C++ class code. Both are null until it is created.
  void createModelVariable(const CG::Var* var);
  const ZVB_CORE::VariablePtr& getModelVariable() const { return modelVariable_; }
  const ZVB_CORE::DataInterfacePtr& getModelDataInterface() const { return modelData_; }

  // Timings. Each `get` returns the one timing of its kind, and makes it on first use.
  void createZVBTimingForTID(int tid, const TimingRateInfo& rate);
  void setZVBTimingSizeForUnionTID(int tid, int numElements);
  void createZVBTimingForUnionTID(int tid, int elementRateIndex, int position, const TimingRateInfo& rate);
  bool hasZVBTimingForTID(int tid) const { return timings_.contains(tid); }
  /// Task identifier -1 stands for code that runs outside every task.
  ZVB_CORE::TimingInterfacePtr getZVBTimingForTID(int tid);
  ZVB_CORE::TimingInterfacePtr getZVBTimingForInherited();
  ZVB_CORE::TimingInterfacePtr getZVBTimingForConstant();
  /// By task identifier, in the order of their creation.
  const vq::OrderedMap<int, ZVB_CORE::TimingInterfacePtr>& getZVBTimingMap() const { return timings_; }

  // What is known of buses. The getters give null for a bus that has not been added.
  const VQCG::StructMetadataFcns::BusMetadata* getBusMetadataForDataType(int dataTypeId) const;
  void addBusMetadataForDataType(int dataTypeId, VQCG::StructMetadataFcns::BusMetadata metadata);
  std::shared_ptr<VQCG::BusSignalInfo> getExistingBusSignalInfo(const VqSigHierInfo* hierarchy) const;
  void addBusSignalInfo(const VqSigHierInfo* hierarchy, std::shared_ptr<VQCG::BusSignalInfo> info);

  /// The declarations of the functions that move the opaque regions made so far.
  SerializationFunctions getXILSerializationFunctionDefinitions() const;

private:
  struct TypeCache {
    std::vector<TypeEntry> entries;
    /// Null while a type is being converted.
    std::map<std::pair<const CG::Type*, TypeQualifiers>, coder::types::TypePtr> byIRType;
  };
  class TypeConverter;
  /// A variable's region of one class.
  using RegionKey = std::pair<const CG::Var*, std::type_index>;
  struct RegionKeyHash {
    std::size_t operator()(const RegionKey& key) const {
      return std::hash<const CG::Var*>()(key.first) * 31 + key.second.hash_code();
    }
  };

  /// The region of class `Region` for a variable; `complete` is called on a new one, once its types are set.
  template <class Region, class Complete>
  std::shared_ptr<Region> getRegion(DescribedVar var, TypeQualifiers qualifiers, Complete complete);
  template <class Region>
  std::shared_ptr<Region> makeRegion(DescribedVar var, TypeQualifiers qualifiers = {});
  template <class Region>
  std::shared_ptr<Region> makeGroupRegion(const ZVBCGVarGroup& group);
  void pointAtTarget(ZVB_CORE::PointerVariable& pointer, const CG::Type* type, const CG::Type* codeType,
                     TypeQualifiers qualifiers);
  /// Null for a group whose structure stands alone or is a data member of the model object.
  const ZVBCGVarGroup* getEnclosingStructure(const ZVBCGVarGroup& group) const;
  ZVB_CORE::TypedRegionPtr describeOutermostGroup(const ZVBCGVarGroup& group);
  ZVB_CORE::TypedRegionPtr getMethodBaseRegion(const ZVBCGVarGroup& group, std::string_view setMethod,
                                               std::string_view getMethod);
  std::shared_ptr<ZVB_CORE::StructExpr> getMemberExpr(DescribedVar var, ZVB_CORE::TypedRegionPtr base);
  ZVB_CORE::TimingInterfacePtr getTiming(int key, TimingRateType mode);

  ZVBContext& context_;
  TypeCache types_;
  TypeCache codeTypes_;
  std::map<const coder::types::Type*, coder::types::TypePtr> frameTypes_;
  vq::OrderedMap<RegionKey, ZVB_CORE::TypedRegionPtr, RegionKeyHash> regions_;
  std::map<const ZVBCGVarGroup*, ZVB_CORE::TypedRegionPtr> baseRegions_;
  /// With repeats: they are asked for once, and a set of them all would take as much room as their regions.
  std::vector<const CG::Var*> describedVars_;
  std::vector<std::shared_ptr<ZVB_CORE::OpaqueRegion>> opaqueRegions_;
  PointerFieldDimensions pointerFieldDimensions_;
  std::map<std::string, coder::types::FunctionPrototypePtr> prototypes_;
  std::map<std::tuple<std::string, std::string, std::string, bool>, ZVB_CORE::VariantInfoPtr> variantInfos_;
  ZVB_CORE::DataInterfaces internalData_;
  ZVB_CORE::VariablePtr modelVariable_;
  ZVB_CORE::DataInterfacePtr modelData_;
  vq::OrderedMap<int, ZVB_CORE::TimingInterfacePtr> timings_;
  std::map<int, VQCG::StructMetadataFcns::BusMetadata> busMetadata_;
  std::map<const VqSigHierInfo*, std::shared_ptr<VQCG::BusSignalInfo>> busSignalInfos_;
};

} // namespace ZVBCG
