// Makes signal and parameter objects for the categories of data whose default is a legacy custom storage class.
#pragma once

#include "engine/Fwd.h"

#include <memory>

namespace CodeSpecifications {
enum class ModelElementType;
}

namespace VQCG {

/// Each operation throws the diagnostic of an object that cannot be made.
class SynthesizeDataObjectsForDefaultMapping {
public:
  explicit SynthesizeDataObjectsForDefaultMapping(const VQRootBD* rootBD) : fRootBD(rootBD) {}

  // Each leaves one object in the code-generation model, unless its category has one already or needs none.
  void synthesizeObjectForRootInport() const;
  void synthesizeObjectForRootOutport() const;
  void synthesizeObjectForInternalElement() const;
  void synthesizeObjectForGlobalParameter() const;
  void synthesizeObjectForLocalParameter() const;
  void synthesizeObjectForSharedDataStore() const;
  void synthesizeObjectForGlobalDataStore() const;

  /// Gives each root port a signal object. All are tried before their diagnostics are thrown together.
  void synthesizeDataObjects() const;

private:
  void synthesizeObjectForMappingElement(CodeSpecifications::ModelElementType category) const;
  bool needsDataObject(const VQBlock* block) const;
  bool isHiddenRootSubsystemPortBlock(const VQBlock* aBlk) const;
  void createDataObject(VQBlock* block) const;
  std::string getIdentifierForSynthesizedObject(const std::string& name) const;

  const VQRootBD* fRootBD;
};

} // namespace VQCG

/// Does nothing unless the IR context asks for such objects.
void SynthesizeDataObjectsForRootPorts(VQRootBD* rootBD);
