// The root builder of a model's code descriptor. The owner of the IR context makes one for each build, and calls its
// phases in the order in which they stand here.
#pragma once

#include "descriptor/Element.h"
#include "ir_context/modules/SystemFcnEnum.h"

class VQBlock;
class VQCompBD;
class VQRootBD;
class vqParam;
class ZVBDataInterfaceBuilder;
class ZVBSubsystemInterfaceBuilder;

namespace CG {
class Fcn;
class Var;
} // namespace CG

namespace VQCG {
class SystemFcns;
}

namespace ZVBCG {
class ZVBContext;
class ZVBInterfaceContext;
} // namespace ZVBCG

class ZVBComponentInterfaceBuilder {
public:
  ZVBComponentInterfaceBuilder(ZVBCG::ZVBContext* context, VQCompBD* compBD);
  ~ZVBComponentInterfaceBuilder();

  ZVBCG::ZVBInterfaceContext* getZVBInterfaceContext() const { return interfaceContext_.get(); }
  ZVBDataInterfaceBuilder* getZVBDataInterfaceBuilder() const { return dataBuilder_.get(); }
  ZVBSubsystemInterfaceBuilder* getZVBSubsystemInterfaceBuilder() const { return subsystemBuilder_.get(); }
  /// With `collect`, the types, timings and internal data of the interface context are first moved into it.
  const ZVB_CORE::ComponentInterfacePtr& getZVBComponentInterface(bool collect);

  // During compilation.
  void buildTimingInterfaces();
  void buildDataInterfaces();
  /// Once, with an aggregate parameter table that outlives the call.
  void buildParameterInterfaces();
  bool hasParameterInterfaces() const { return hasParameterInterfaces_; }
  /// Notes a model argument that the AUTOSAR tools have made a per-instance parameter of that coder data group.
  void addPromotedAutosarPerInstanceParameter(const vqParam* parameter, const std::string& groupName);

  // During code generation.
  void buildModelFileNames();
  bool wantsSubsystemInterfaces();
  /// Announces one generated function of a subsystem.
  void buildSubsystemFcnPrototypes(const VQCG::SystemFcns* systemFcns, VQCG::SystemFcnEnum kind, int taskIndex,
                                   const CG::Fcn* function, const std::vector<CG::Var*>& arguments);
  void buildSubsystemInterfaces();
  void buildRTEInterface();
  void buildDataFinalImplementation();
  /// The methods of the model's class. Does nothing for C code.
  void buildFunctionInterface();
  void finalizeCodeDescriptor();
  /// Saves the descriptor as `base`.krf in the build folder, and its template functions beside it.
  void EmitKRFandPGTFile(std::string_view base);

private:
  void collectContextFromFactory();
  void collectTypes();
  void addInternalDataFromIntCtxToRootInt();
  void setVariantData();
  void addActualArgsForServices(ZVB_CORE::FunctionInterface& constructor);
  void addRTETimingInternalData();
  void addVequorFunctionOpaqueRegions();
  bool passesLibraryFilter(const VQBlock* subsystem) const;

  ZVBCG::ZVBContext* context_;
  const VQRootBD* rootBD_;
  VQCompBD* compBD_;
  ZVB_CORE::ComponentInterfacePtr component_;
  bool hasParameterInterfaces_ = false;
  /// The template functions that the builders have appended.
  std::string templateText_;
  std::unique_ptr<ZVBCG::ZVBInterfaceContext> interfaceContext_;
  std::unique_ptr<ZVBDataInterfaceBuilder> dataBuilder_;
  std::unique_ptr<ZVBSubsystemInterfaceBuilder> subsystemBuilder_;
  /// They follow the interface context's internal data in every collection.
  ZVB_CORE::DataInterfaces timingServiceData_;
};
