// Fills the data part of the component interface, each kind of data in two phases: its entries while the model is
// compiled, their implementations during code generation.
#pragma once

#include "codedescriptor/data/RootPortBuilders.h"
#include "codedescriptor/data/ZVBDataStoreBuilder.h"
#include "codedescriptor/data/ZVBParameterBuilder.h"

class ZVBDataInterfaceBuilder {
public:
  ZVBDataInterfaceBuilder(ZVBCG::ZVBContext* context, ZVBCG::ZVBInterfaceContext* interfaceContext, VQCompBD* compBD);

  ZVBCG::ZVBParameterBuilder& getZVBParameterBuilder() { return *parameters_; }

  /// Reads the settings that all the steps below depend on.
  void initialize();
  void addInports(ZVB_CORE::ComponentInterface& component);
  void addOutports(ZVB_CORE::ComponentInterface& component);
  void addDataStores(ZVB_CORE::ComponentInterface& component);
  /// The data that rate transitions near the top of the model pass from one rate to another.
  void addInterRateData(ZVB_CORE::ComponentInterface& component);
  /// The inter-runnable variables of an AUTOSAR component. The interface context keeps their entries.
  void addInternalData();
  /// One server call point for each AUTOSAR client block.
  void addServerCalls(ZVB_CORE::ComponentInterface& component);
  void addParameters(ZVB_CORE::ComponentInterface& component) { parameters_->add(component); }

  /// For C++ class code, the model's class and its one object.
  void createVirtualModelObject();
  // Each needs its `add` step to have run.
  void addInportImplementation(ZVB_CORE::ComponentInterface& component, std::string& templateText);
  void addOutportImplementation(ZVB_CORE::ComponentInterface& component, std::string& templateText);
  void addParameterImplementation(ZVB_CORE::ComponentInterface& component, std::string& templateText);
  void addDataStoreImplementation(ZVB_CORE::ComponentInterface& component, std::string& templateText);

  /// The type at the first root outport that an output feeds; null when it feeds none.
  static CG::Type* getGraphicalTypeForIRV(const VQBlock* block, int port);

private:
  ZVB_CORE::TimingInterfacePtr getTiming(const Rate* rate) const;
  ZVB_CORE::DataInterfacePtr describeInterRateData(const VQBlock* block);
  ZVB_CORE::FunctionInterfacePtr describeServerCall(const VQBlock* client);

  ZVBCG::ZVBContext* context_;
  ZVBCG::ZVBInterfaceContext* interfaceContext_;
  const VQRootBD* rootBD_;
  VQCompBD* compBD_;
  ZVBCG::DataInterfaceHelperData settings_;
  ZVBCG::PortAccessNames inportAccessNames_;
  ZVBCG::PortAccessNames outportAccessNames_;
  std::optional<ZVBCG::ZVBInportBuilder> inports_;
  std::optional<ZVBCG::ZVBOutportBuilder> outports_;
  std::optional<ZVBCG::ZVBParameterBuilder> parameters_;
  std::optional<ZVBCG::ZVBDataStoreBuilder> dataStores_;
};
