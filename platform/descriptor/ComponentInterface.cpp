#include "descriptor/ComponentInterface.h"

#include "descriptor/AttributeSink.h"
#include "descriptor/CoderTypes.h"
#include "descriptor/Interfaces.h"

namespace ZVB_CORE {

void CodeInterface::describe(AttributeSink& sink) const {
  sink("numTypes", getNumTypes());
  sink("types", getTypeVector());
}

void RTEInterface::describe(AttributeSink& sink) const {
  sink("name", getName());
  sink("timingService", getUsesTimingService());
  sink("dataSharingService", getUsesDataSharingService());
}

void SystemInterface::describe(AttributeSink& sink) const {
  sink("inports", getInports());
  sink("outports", getOutports());
  sink("dataStores", getDataStores());
  sink("internalData", getInternalData());
}

void SubsystemInterface::setSubsystemTypes(std::shared_ptr<const TypeSet> types) {
  numTypes_ = types->size();
  types_ = std::move(types);
}

std::span<const coder::types::TypePtr> SubsystemInterface::getSubsystemTypes() const {
  return types_ ? std::span(types_->values()).first(numTypes_) : std::span<const coder::types::TypePtr>();
}

void SubsystemInterface::describe(AttributeSink& sink) const {
  sink("qid", getQID());
  sink("blockPath", getSubsystemBlockPath());
  sink("subsystemType", getSubsystemType());
  sink("checksum", getChecksum());
  sink("usesNonFiniteUtils", getUsesNonFiniteUtils());
  sink("timings", getTimingInterfaces());
  sink("types", getSubsystemTypes());
  SystemInterface::describe(sink);
  sink("silUnsupportedPorts", getSILUnsupportedPorts());
  sink("parameters", getParameters());
  sink("dworks", getDWorks());
  sink("continuousStates", getContinuousStates());
  sink("zeroCrossingEvents", getZeroCrossingEvents());
  sink("externalBlockOutputs", getExternalBlockOutputs());
  sink("constantBlockOutputs", getConstantBlockOutputs());
  sink("globalBlockOutputs", getGlobalBlockOutputs());
  sink("nonSampledZeroCrossings", getNonSampledZeroCrossings());
  sink("setupRuntimeResourcesFunctions", getSetupRuntimeResourcesFcns());
  sink("initializeFunctions", getInitializeFcns());
  sink("outputFunctions", getOutputFcns());
  sink("updateFunctions", getUpdateFcns());
  sink("enableFunctions", getEnableFcns());
  sink("disableFunctions", getDisableFcns());
  sink("resetFunctions", getResetFcns());
  sink("terminateFunctions", getTerminateFcns());
  sink("cleanupRuntimeResourcesFunctions", getCleanupRuntimeResourcesFcns());
}

SavedValue toSavedRecord(const DataInterfaceToCopyDstInfo& destination) {
  AttributeSink sink;
  sink("subsystemQID", destination.subsystemQID);
  sink("destinationKind", destination.kind);
  sink("index", destination.index);
  sink("collectionElement", destination.isCollectionElement);
  sink("elementIndex", destination.elementIndex);
  sink("functionName", destination.functionName);
  return sink.take();
}

SavedValue toSavedRecord(const ComponentInterface::SkippedSubsystem& skipped) {
  return AttributeSink()("path", skipped.path)("reason", skipped.reason).take();
}

void ComponentInterface::describe(AttributeSink& sink) const {
  sink("name", getName());
  sink("graphicalPath", getGraphicalPath());
  sink("headerFile", getHeaderFile());
  sink("sourceFile", getSourceFile());
  sink("checksum", getChecksum());
  sink("timings", getTimingProps());
  sink("numTypes", getNumTypes());
  sink("types", getTypeVector());
  sink("typeIds", getTypeIds());
  sink("code", getCodeInterface());

  sink("modelData", getModelData());
  SystemInterface::describe(sink);
  sink("parameters", getParameters());
  sink("interRateData", getInterRateData());
  sink("constructor", getCtorFcn());
  sink("initializeFunctions", getInitializeFcns());
  sink("outputFunctions", getOutputFcns());
  sink("terminateFunctions", getTerminateFcns());
  sink("serverCallPoints", getServerCallPoints());
  sink("rteInterface", getRTEInterface());

  sink("symbolicDimensionDefs", getSymbolicDimensionDefs());
  sink("variantAnnotations", getVariantAnnotations());
  sink("postBuildVariantAnnotations", getPostBuildVariantAnnotations());
  sink("postBuildCondTerms", getPostBuildCondTerms());
  sink("startupVariantExprsAndSymbols", getStartupVariantExprsAndSymbols());
  sink("irvReadRunnableInfo", getIRVReadRunnableInfo());
  sink("irvWriteRunnableInfo", getIRVWriteRunnableInfo());

  sink("subsystems", getSubsystems());
  sink("reusableSubsystemMap", getReusableSubsystemMap());
  sink("skippedSubsystems", getSkippedSubsystems());
  sink("unverifiableSubsystems", getUnverifiableSubsystemQIDs());
  sink("dataCopyMap", getSubsystemInterfaceDataCopyMap());
  sink("parameterCopyMap", getSubsystemInterfaceParameterCopyMap());

  sink("xilHostSerializationFunctions", getXILHostSerializationFunctionDefinitions());
  sink("xilTargetSerializationFunctions", getXILTargetSerializationFunctionDefinitions());
  sink("modelRefUtilityFunctions", getModelRefUtilityFunctionDefinitions());
}

} // namespace ZVB_CORE
