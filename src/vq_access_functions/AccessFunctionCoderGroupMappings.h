// The fixed access-function settings of the coder data groups that the library synthesizes.
#pragma once

#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/CoderGroupKinds.h"

#include <vector>

class AccessFunctionCoderGroupMappings {
public:
  /// `key` is the name of such a group; any other is an internal error.
  explicit AccessFunctionCoderGroupMappings(std::string_view key);

  /// The name of the access method.
  std::string getGroupName() const { return std::string(fRow->accessMethodName); }
  /// Without an extension.
  std::string getFileNamingRule() const { return std::string(fRow->fileNamingRule); }
  ZVB_CORE::IOAccessMode getAccessMode() const { return fRow->accessMode; }
  std::string getGetFunctionNamingRule() const { return std::string(fRow->getFunctionRule); }
  std::string getSetFunctionNamingRule() const { return std::string(fRow->setFunctionRule); }
  ZVB_CORE::AccessLatch getAccessLatch() const { return fRow->accessLatch; }
  VQCG::SynthesizedReason getSynthesizedReason() const { return fRow->reason; }
  bool isImportedScope() const;

private:
  struct Row {
    std::string_view key;
    std::string_view accessMethodName;
    std::string_view fileNamingRule;
    ZVB_CORE::IOAccessMode accessMode;
    std::string_view getFunctionRule;
    std::string_view setFunctionRule;
    ZVB_CORE::AccessLatch accessLatch;
    VQCG::SynthesizedReason reason;
  };

  const Row* fRow;
};

/// The groups that a model gets at this level of the feature `ModelElementUseRefAccessFunction`.
std::vector<std::string> getAccessFunctionCoderGroupKeys(int featureLevel);
