// Chooses the implementation with which a subsystem interface describes the variable behind a port or a parameter.
#pragma once

#include "descriptor/InterfaceContext.h"
#include "engine/connectivity/Regions.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"

#include <unordered_map>

class vqParam;

namespace ZVBCG {

class SubsystemPortImplementations {
public:
  /// The port that is being described, for the report that its data are out of a test's reach.
  struct Subject {
    ZVB_CORE::SubsystemInterface& interface;
    const VQBlock* block;

    void markSILUnsupported() const;
  };

  struct Implementation {
    ZVB_CORE::TypedRegionPtr region;
    /// The data exist but cannot be addressed, so an empty expression may stand for them.
    bool allowsPlaceholder = false;
  };

  struct ConstantSource {
    /// The block outputs a parameter of a custom storage class.
    bool isTunable = false;
    ZVB_CORE::DataInterfacePtr parameter;
  };

  SubsystemPortImplementations(ZVBContext& context, ZVBInterfaceContext& interfaceContext,
                               const DataInterfaceHelperData& settings);

  /// With `isPortVariable`, `var` was made for the interface and is no datum of the model.
  Implementation getPortImplementation(const Subject& subject, bool isPortVariable, const CG::Var* var,
                                       const VqeActSrc& source);
  /// Null when another variable of the same name has been described before.
  ZVB_CORE::VariablePtr getPortVariable(const Subject& subject, const CG::Var* var, bool isPortVariable);

  /// Whether `var` is the output of a Constant block whose value the code reads from the parameter itself.
  bool isInlinedConstantOutput(const VQBlock* source, const CG::Var* var) const;
  ZVB_CORE::TypedRegionPtr getParameterImplementation(const Subject& subject, const VQBlock* source,
                                                      int parameterIndex);
  ConstantSource getConstantSourceParameter(const VQBlock* source, int port) const;

  /// Whether the data must be copied to the subsystem. If so, a missing implementation becomes an empty expression.
  bool checkCustomImplementation(const CG::Var* var, const VQBlock* source, int port,
                                 ZVB_CORE::DataImplementationPtr& implementation);
  bool needsCopy(const CG::Var* var, const VQBlock* source, int port,
                 ZVB_CORE::DataImplementationPtr implementation = {});

private:
  struct AutosarTagInfo {
    std::optional<int> ioCategory;
    std::optional<int> memoryCategory;
  };

  ssZVBStorageType getStorageClassForVar(const CG::Var* var, const VQBlock* source);
  Implementation getStorageClassImplementation(ssZVBStorageType storageClass, const CG::Var* var);
  TypeQualifiers getQualifiers(const CG::Var* var) const;
  AutosarTagInfo getAutosarTagInfo(const CG::Var* var) const;
  ZVB_CORE::TypedRegionPtr getAutosarImplementation(const AutosarTagInfo& tags, const CG::Var* var,
                                                    const VqeActSrc& source, bool isPortVariable);
  bool isVarGroupMemberAccessible(const ZVBCGVarGroup& group, const CG::Var* var) const;
  ZVB_CORE::TypedRegionPtr getVarGroupMemberStructExpr(ZVBCGVarGroup& group, const VQBlock* source, const CG::Var* var);
  std::string getInternalMemberGetMethodName(const ZVBCGVarGroup& group) const;
  bool needsInternalDataOwner(const ZVBCGVarGroup& group, const VQBlock* source) const;
  ZVB_CORE::TypedRegionPtr describeInlinedValue(const vqParam* parameter);

  ZVBContext& m_context;
  ZVBInterfaceContext& m_interfaceContext;
  const VQRootBD* m_rootBD;
  const DataInterfaceHelperData& m_interfaceSettings;
  std::unordered_map<std::string, const CG::Var*> m_portVariablesByName;
  std::unordered_map<const CG::Var*, ZVB_CORE::VariablePtr> m_pointerVariablesByVar;
};

} // namespace ZVBCG
