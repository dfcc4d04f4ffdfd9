// Implementations: where in the generated code the data of a descriptor entry lives, and how it is reached.
#pragma once

#include "descriptor/Element.h"

#include <map>
#include <optional>

class krArray;

namespace coder::descriptor {
enum class TypedCollectionType { Regions = 2, Bus = 3 };
} // namespace coder::descriptor

namespace ZVB_CORE {

enum class ModelingElementType {
  TimingService = 0,
  RootInport = 1,
  RootOutport = 2,
  Parameter = 3,
  State = 4,
  BlockOutput = 5,
};

/// Data whose layout the descriptor cannot state, which a test harness has to move through serialization functions.
class OpaqueRegion : public Element {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Identifier, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(ElementType, ModelingElementType);
  /// The position of the element among those of its type; for a timing service, its task.
  VQ_DESCRIPTOR_ATTRIBUTE(Index, int);
  /// By field of a structure parameter, the dimensions of the data that it points to.
  VQ_DESCRIPTOR_ATTRIBUTE(PointerFieldDims, std::map<std::string, std::vector<std::int64_t>>);
  VQ_DESCRIPTOR_ATTRIBUTE(Type, coder::types::TypePtr);

  std::string_view getKindName() const override { return "OpaqueRegion"; }
  std::string getLabel() const override { return getIdentifier(); }
  void describe(AttributeSink& sink) const override;
};

/// Data whose size is set at run time.
class DynamicRegion : public Element {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Identifier, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Type, coder::types::TypePtr);

  std::string_view getKindName() const override { return "DynamicRegion"; }
  std::string getLabel() const override { return getIdentifier(); }
  void describe(AttributeSink& sink) const override;
};

class DataImplementation : public Element {
public:
  /// Whether the descriptor says who provides the data.
  virtual bool isDefined() const { return true; }
};

class TypedRegion : public DataImplementation {
public:
  /// The type with the shape that the model gives the data.
  VQ_DESCRIPTOR_ATTRIBUTE(Type, coder::types::TypePtr);
  /// The type that the generated code declares.
  VQ_DESCRIPTOR_ATTRIBUTE(CodeType, coder::types::TypePtr);

private:
  struct Rare {
    std::shared_ptr<OpaqueRegion> opaqueRegion;
    std::shared_ptr<DynamicRegion> dynamicRegion;
  };
  RareAttributes<Rare> rare_;

public:
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(rare_, OpaqueRegion, opaqueRegion, std::shared_ptr<OpaqueRegion>);
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(rare_, DynamicRegion, dynamicRegion, std::shared_ptr<DynamicRegion>);

  void describe(AttributeSink& sink) const override;
};

class Variable : public TypedRegion {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Identifier, std::string);

private:
  /// Only the variables that the generated code declares for other code to see say where.
  struct Placement {
    std::string specifier;
    std::string owner;
    std::string declarationFile;
    std::string definitionFile;
  };
  RareAttributes<Placement> placement_;

public:
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(placement_, Specifier, specifier, std::string);
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(placement_, Owner, owner, std::string);
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(placement_, DeclarationFile, declarationFile, std::string);
  VQ_DESCRIPTOR_RARE_ATTRIBUTE(placement_, DefinitionFile, definitionFile, std::string);

  bool isDefined() const override { return !getOwner().empty(); }
  std::string_view getKindName() const override { return "Variable"; }
  std::string getLabel() const override { return getIdentifier(); }
  void describe(AttributeSink& sink) const override;
};

class PointerVariable : public Variable {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(TargetVariable, VariablePtr);

  std::string_view getKindName() const override { return "PointerVariable"; }
  void describe(AttributeSink& sink) const override;
};

/// A region that is reached through another.
class DerivedRegion : public TypedRegion {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(BaseRegion, TypedRegionPtr);

  /// The first variable along the chain of base regions; null when the chain ends without one.
  VariablePtr getBaseVariable() const;

  bool isDefined() const override { return getBaseRegion() && getBaseRegion()->isDefined(); }
  void describe(AttributeSink& sink) const override;
};

class StructExpr : public DerivedRegion {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(ElementIdentifier, std::string);

  std::string_view getKindName() const override { return "StructExpression"; }
  std::string getLabel() const override { return getElementIdentifier(); }
  void describe(AttributeSink& sink) const override;
};

class ArrayExpr : public DerivedRegion {
public:
  ArrayExpr(TypedRegionPtr base, std::int64_t offset, coder::types::TypePtr type);

  VQ_DESCRIPTOR_ATTRIBUTE(Offset, std::int64_t);

  std::string_view getKindName() const override { return "ArrayExpression"; }
  void describe(AttributeSink& sink) const override;
};

/// A data member of the model object.
class ClassMemberExpr : public DerivedRegion {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(ElementIdentifier, std::string);
  /// 1 public, 2 protected, 3 private, 0 unspecified.
  VQ_DESCRIPTOR_ATTRIBUTE(Visibility, int);

  std::string_view getKindName() const override { return "ClassMemberExpression"; }
  std::string getLabel() const override { return getElementIdentifier(); }
  void describe(AttributeSink& sink) const override;
};

/// Data of the model object that is reached through its methods.
class ClassMethodExpr : public DerivedRegion {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(SetMethod, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(GetMethod, std::string);

  std::string_view getKindName() const override { return "ClassMethodExpression"; }
  std::string getLabel() const override { return getGetMethod().empty() ? getSetMethod() : getGetMethod(); }
  void describe(AttributeSink& sink) const override;
};

class BasicAccessFunctionExpr : public TypedRegion {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(Identifier, std::string);
  /// Whether the model reads the data; otherwise it writes it.
  VQ_DESCRIPTOR_ATTRIBUTE(IsRead, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(FunctionName, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(HeaderFile, std::string);

  std::string_view getKindName() const override { return "BasicAccessFunctionExpression"; }
  std::string getLabel() const override { return getIdentifier(); }
  void describe(AttributeSink& sink) const override;
};

/// Data that is read through an expression; without one, a stand-in for data that cannot be addressed.
class CustomExpr : public TypedRegion {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(ReadExpression, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Owner, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(HeaderFile, std::string);

  bool isDefined() const override { return !getReadExpression().empty(); }
  std::string_view getKindName() const override { return "CustomExpression"; }
  std::string getLabel() const override { return getReadExpression(); }
  void describe(AttributeSink& sink) const override;
};

class Literal : public TypedRegion {
public:
  VQ_DESCRIPTOR_ATTRIBUTE(StoredValue, std::shared_ptr<const krArray>);

  std::string_view getKindName() const override { return "Literal"; }
  void describe(AttributeSink& sink) const override;
};

class AutosarExpr : public DerivedRegion {
public:
  enum class AutosarExprMode {
    /// An access to a port, which the I/O category tells apart.
    PortAccess = 0,
    PortParameter = 7,
    InternalCalibration = 8,
    ImplicitInterRunnable = 9,
    ExplicitInterRunnable = 10,
    TypedPerInstanceMemory = 18,
    StaticMemory = 19,
    CTypedPerInstanceMemory = 20,
    Persistency = 21,
  };

  /// A `CalParam` for the two parameter modes.
  static std::shared_ptr<AutosarExpr> createAutosarExpr(coder::types::TypePtr type, AutosarExprMode mode,
                                                        TypedRegionPtr region);
  static std::shared_ptr<AutosarExpr> createAdaptiveAutosarExpr(coder::types::TypePtr type, AutosarExprMode mode,
                                                                TypedRegionPtr region);

  VQ_DESCRIPTOR_ATTRIBUTE(Mode, AutosarExprMode);
  VQ_DESCRIPTOR_ATTRIBUTE(IOCategory, std::optional<int>);
  VQ_DESCRIPTOR_ATTRIBUTE(IsAdaptive, bool);
  VQ_DESCRIPTOR_ATTRIBUTE(Port, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(Interface, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(DataElement, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(CoderDataGroupName, std::string);
  VQ_DESCRIPTOR_ATTRIBUTE(NeedsNVRAMAccess, bool);

  bool isDefined() const override { return true; }
  std::string_view getKindName() const override { return "AutosarExpression"; }
  std::string getLabel() const override { return getPort().empty() ? getInterface() : getPort(); }
  void describe(AttributeSink& sink) const override;
};

class CalParam : public AutosarExpr {
public:
  enum class AccessMode { Shared = 1, PerInstance = 2, Constant = 3 };

  VQ_DESCRIPTOR_ATTRIBUTE(AccessMode, AccessMode);

  std::string_view getKindName() const override { return "AutosarCalibration"; }
  void describe(AttributeSink& sink) const override;
};

/// Data that is put together from several regions.
class TypedCollection : public DataImplementation {
public:
  /// The part of its source port that an element covers.
  struct RegionInfo {
    std::int32_t start;
    std::int32_t width;
  };

  VQ_DESCRIPTOR_ATTRIBUTE(CollectionType, coder::descriptor::TypedCollectionType);
  VQ_DESCRIPTOR_ATTRIBUTE(Elements, std::vector<DataImplementationPtr>);
  VQ_DESCRIPTOR_ATTRIBUTE(RegionInfo, std::vector<RegionInfo>);

  std::string_view getKindName() const override { return "TypedCollection"; }
  void describe(AttributeSink& sink) const override;
};

/// `region` itself when it is a variable, else the first variable along its chain of base regions, else null.
VariablePtr findVariable(const TypedRegionPtr& region);

} // namespace ZVB_CORE
