/*
 * Delegates each kind of data to a builder of its own and keeps that builder between the two
 * phases, so the implementation step can use what the add step remembered. The builders for ports
 * and data stores are created by their add steps, while the parameter builder exists from
 * construction. The port access names are kept here too: building the model's class fills them and
 * the port implementation steps read them, so the class has to be built before those steps.
 */
#include "codedescriptor/data/ZVBDataInterfaceBuilder.h"

#include "codedescriptor/data/ZVBClassBuilder.h"
#include "support/Assert.h"

ZVBDataInterfaceBuilder::ZVBDataInterfaceBuilder(ZVBCG::ZVBContext* context,
                                                 ZVBCG::ZVBInterfaceContext* interfaceContext, VQCompBD* compBD)
    : context_(context), interfaceContext_(interfaceContext), compBD_(compBD) {
  VQ_ASSERT_MSG(context_, "p_ZVBContext != nullptr");
  VQ_ASSERT_MSG(interfaceContext_, "p_ZVBInterfaceFactory != nullptr");
  rootBD_ = context_->getRootBlockDiagram();
  VQ_ASSERT_MSG(rootBD_, "p_BlkDiagram != nullptr");
  parameters_.emplace(*context_, *interfaceContext_, *compBD_, settings_);
}

void ZVBDataInterfaceBuilder::initialize() {
  // Replaces the whole settings object, so it must come before the steps that hand settings_ to a
  // new builder.
  settings_ = ZVBCG::makeDataInterfaceHelperData(*context_, *compBD_);
}

void ZVBDataInterfaceBuilder::addInports(ZVB_CORE::ComponentInterface& component) {
  // Emplacing destroys a builder left from an earlier call, so the new one starts with no
  // remembered ports. The same holds for outports and data stores.
  inports_.emplace(*context_, *interfaceContext_, *compBD_, settings_).add(component);
}

void ZVBDataInterfaceBuilder::addOutports(ZVB_CORE::ComponentInterface& component) {
  outports_.emplace(*context_, *interfaceContext_, *compBD_, settings_).add(component);
}

void ZVBDataInterfaceBuilder::addDataStores(ZVB_CORE::ComponentInterface& component) {
  dataStores_.emplace(*context_, *interfaceContext_, *compBD_, settings_).add(component);
}

void ZVBDataInterfaceBuilder::createVirtualModelObject() {
  // When this condition fails, no class is built and both access name lists stay as they were. The
  // class builder is a temporary; of its results, this object keeps just the names.
  if (context_->classSelf() && rootBD_->getZVBExternMdlXlate() == ExternMdlXlate::None &&
      !compBD_->forcesDefaultArchSpec())
    ZVBClassBuilder(*context_, *interfaceContext_, *compBD_, settings_).build(inportAccessNames_, outportAccessNames_);
}

void ZVBDataInterfaceBuilder::addInportImplementation(ZVB_CORE::ComponentInterface& component,
                                                      std::string& templateText) {
  // The optional is empty until addInports has run, and dereferencing it then would be undefined.
  VQ_ASSERT(inports_);
  inports_->addImplementation(component, inportAccessNames_, templateText);
}

void ZVBDataInterfaceBuilder::addOutportImplementation(ZVB_CORE::ComponentInterface& component,
                                                       std::string& templateText) {
  VQ_ASSERT(outports_);
  outports_->addImplementation(component, outportAccessNames_, templateText);
}

void ZVBDataInterfaceBuilder::addParameterImplementation(ZVB_CORE::ComponentInterface& component,
                                                         std::string& templateText) {
  parameters_->addImplementation(component, templateText);
}

void ZVBDataInterfaceBuilder::addDataStoreImplementation(ZVB_CORE::ComponentInterface& component,
                                                         std::string& templateText) {
  VQ_ASSERT(dataStores_);
  dataStores_->addImplementation(component, templateText);
}

ZVB_CORE::TimingInterfacePtr ZVBDataInterfaceBuilder::getTiming(const Rate* rate) const {
  return vqcomp::GetTimingInterface(rate, *compBD_, *interfaceContext_, settings_.isTimingInherited);
}
