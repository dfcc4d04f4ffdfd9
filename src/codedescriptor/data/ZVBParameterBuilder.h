// The entries of the model's parameters: which ones the descriptor has, what they are called, and how the generated
// code holds them.
#pragma once

#include "codedescriptor/common/TemplateFunctions.h"
#include "codedescriptor/data/DataBuilderBase.h"
#include "engine/types/DataTypeTable.h"

class vqParam;
struct vqAggParamTableEl;

namespace ZVBCG {

class ZVBParameterBuilder final : public DataBuilderBase {
public:
  ZVBParameterBuilder(ZVBContext& context, ZVBInterfaceContext& interfaceContext, VQCompBD& compBD,
                      const DataInterfaceHelperData& settings);

  /// Runs once.
  void add(ZVB_CORE::ComponentInterface& component);
  void addImplementation(ZVB_CORE::ComponentInterface& component, std::string& templateText);

  /// Notes a model argument that has become an AUTOSAR per-instance parameter in that coder data group.
  void addToPromotedAutosarPIPSet(const vqParam* parameter, std::string groupName) {
    promotedPerInstanceParameters_.emplace(parameter, std::move(groupName));
  }

  /// Whether the type is, or at any depth holds, an alias of a fixed-point type.
  static bool containsAliasToFixedPt(const DataTypeTable* types, DTypeId type);

private:
  enum class ParameterClass { RunTime, Workspace, ClassWideLocal };
  struct Parameter;
  /// Each of (table index, position).
  struct TemplateLists {
    IndexPairs unset;
    IndexPairs calibration;
    IndexPairs instanceSpecific;
  };

  bool autosarApplies() const;
  bool isAutosarModelReference() const;
  bool isMappedTo(const vqParam* parameter, std::string_view autosarRole) const;
  bool isAutosarPromotedPerInstanceParameter(const vqParam* parameter) const;
  bool isAutosarPerInstanceParameter(const vqParam* parameter) const;
  bool isAutosarPortParameter(const vqParam* parameter) const { return isMappedTo(parameter, "PortParameter"); }
  bool isKVTInstPParam(const vqParam* parameter) const;
  static bool isGroupedModelArgument(const vqParam* parameter);

  void createModelParamVector();
  bool shouldCaptureParameter(const vqParam* parameter) const;
  bool passesCaptureFilter(const vqParam* parameter) const;
  void recordInlinedParameter(const vqParam* parameter) const;
  ParameterClass classify(const vqAggParamTableEl& element) const;
  void setNameAndQID(const vqAggParamTableEl& element, const std::string& modelPath, DataInterfaceFields& fields) const;
  std::string getRunTimeParameterName(const vqParam* parameter, const std::string& qid) const;
  ZVB_CORE::DataInterfacePtr describeParameter(const vqAggParamTableEl& element, const std::string& modelPath) const;
  ZVB_CORE::VariantInfoPtr getVariantInfoForParameter(const vqParam* parameter) const;

  Parameter prepareParameter(int position);
  const CG::Var* getFlatCGVarForParam(const vqAggParamTableEl& element, int position);
  CG::Type* getUnflatTypeForParam(const vqParam* parameter, const CG::Var* flatVar) const;
  bool shouldAddToInstanceParameterSet(const Parameter& parameter) const;
  void implementParameter(const Parameter& parameter, ZVB_CORE::DataInterface& entry, TemplateLists& lists) const;
  ZVB_CORE::TypedRegionPtr describeStorageClass(const Parameter& parameter, ssZVBStorageType storageClass) const;
  ZVB_CORE::TypedRegionPtr describeVarGroupMember(const Parameter& parameter) const;
  void setParameterFiles(const Parameter& parameter, const ZVB_CORE::TypedRegionPtr& region) const;
  bool shouldSetOwnerAndDefinitionFile(const Parameter& parameter) const;
  std::shared_ptr<ZVB_CORE::CalParam> createCalibrationExpr(const Parameter& parameter) const;
  std::string getCoderDataGroupNameForAutosar(const Parameter& parameter) const;
  void writeModelArgumentMapToPGT(std::string& templateText) const;

  /// By position in the component's list, the index in the aggregate parameter table.
  std::vector<int> p_MdlParamIdx;
  std::map<const vqParam*, std::string> promotedPerInstanceParameters_;
  vq::OrderedMap<std::string, int> modelArgumentPositions_;
};

} // namespace ZVBCG
