// Fixed names that the library shares with the engine and the mapping clients.
#pragma once

#include <array>
#include <string_view>

namespace VQCG::names {

/// An event of the code mappings, as the coder dictionary and the C++ mapping call it. Names can repeat.
struct MappingEvent {
  std::string_view dictionary;
  std::string_view cpp;
};

inline constexpr std::array<MappingEvent, 32> kMappingEvents{{
    {"TavrencatInportMappingEntityUpdated", "CppModelMappingInportMappingEntityUpdated"},
    {"TavrencatInportMappingEntityAdded", "CppModelMappingInportMappingEntityAdded"},
    {"TavrencatOutportMappingEntityUpdated", "CppModelMappingOutportMappingEntityUpdated"},
    {"TavrencatOutportMappingEntityAdded", "CppModelMappingOutportMappingEntityAdded"},
    {"TavrencatParameterMappingEntityUpdated", "CppModelMappingParameterMappingEntityUpdated"},
    {"TavrencatRTBMappingEntityUpdated", "CppModelMappingRTBMappingEntityUpdated"},
    {"TavrencatSignalDTMappingEntityUpdated", "CppModelMappingSignalDTMappingEntityUpdated"},
    {"TavrencatVQFcnMappingEntityUpdated", "CppModelMappingVQFcnMappingEntityUpdated"},
    {"TavrencatPeriodicFcnMappingEntityUpdated", "CppModelMappingPeriodicFcnMappingEntityUpdated"},
    {"TavrencatBlockFcnMappingEntityUpdated", "CppModelMappingBlockFcnMappingEntityUpdated"},
    {"TavrencatEntryPointFcnMappingEntityUpdated", "CppModelMappingEntryPointFcnMappingEntityUpdated"},
    {"TavrencatEntryPointFcnDeploymentUpdated", "CppModelMappingEntryPointFcnDeploymentUpdated"},
    {"CoderMappingFcnMappingEntityUpdated", "CppModelMappingFcnMappingEntityUpdated"},
    {"TavrencatDefaultsMappingEntityUpdated", "CppModelMappingDefaultsMappingEntityUpdated"},
    {"TavrencatDataStoreMappingEntityUpdated", "CppModelMappingDataStoreMappingEntityUpdated"},
    {"TavrencatDataStoreMappingEntityAdded", "CppModelMappingDataStoreMappingEntityAdded"},
    {"TavrencatStateMappingEntityUpdated", "CppModelMappingStateMappingEntityUpdated"},
    {"TavrencatStateMappingEntityAdded", "CppModelMappingStateMappingEntityAdded"},
    {"SignalMappingEntityUpdated", "CppSignalMappingEntityUpdated"},
    {"TavrencatSignalMappingEntityAdded", "CppModelMappingSignalMappingEntityAdded"},
    {"TavrencatVQFcnMappingEntityAdded", "CppModelMappingVQFcnMappingEntityAdded"},
    {"TavrencatPeriodicFcnMappingEntityAdded", "CppModelMappingPeriodicFcnMappingEntityAdded"},
    {"TavrencatOneShotFcnMappingEntityAdded", "CppModelMappingOneShotFcnMappingEntityAdded"},
    {"TavrencatMappingEntityAdded", "CppModelMappingMappingEntityAdded"},
    {"TavrencatVQFcnMappingEntityDeleted", "CppModelMappingVQFcnMappingEntityDeleted"},
    {"TavrencatPeriodicFcnMappingEntityDeleted", "CppModelMappingPeriodicFcnMappingEntityDeleted"},
    {"TavrencatOneShotFcnMappingEntityDeleted", "CppModelMappingOneShotFcnMappingEntityDeleted"},
    {"TavrencatMappingEntityDeleted", "CppModelMappingMappingEntityDeleted"},
    {"TavrencatParameterMappingEntityAdded", "CppModelMappingParameterMappingEntityAdded"},
    {"TavrencatParameterMappingEntityUpdated", "CppModelMappingParameterMappingEntityUpdated"},
    {"TavrencatParameterMappingEntityDeleted", "CppModelMappingParameterMappingEntityDeleted"},
    {"TavrencatRuntimeEnvironmentUpdated", "CppModelMappingRuntimeEnvironmentUpdated"},
}};

inline constexpr std::array<std::string_view, 5> kAutosarMappingEvents{
    "AutosarMappingEntityUpdated", "AutosarDefaultsMappingEntityUpdated", "AutosarMappingEntityDeleted",
    "AutosarMappingEntityAdded", "AutosarSignalMappingEntityValidationFailed"};

/// In the order of `autosarCpp::PersistencyProperties`.
inline constexpr std::array<std::string_view, 4> kPersistencyProperties{"DataElement", "IsConst", "Port",
                                                                        "QualifiedPortName"};

inline constexpr std::string_view kModelDefault = "Model default";
inline constexpr std::string_view kAuto = "Auto";

inline constexpr std::u16string_view kBaseWorkspace = u"base workspace";
inline constexpr std::u16string_view kModelWorkspace = u"model workspace";
inline constexpr std::u16string_view kDataDictionary = u"data dictionary";
inline constexpr std::u16string_view kGlobalWorkspace = u"global workspace";

inline constexpr std::string_view kCoderDictionary = "Coder_Data";
inline constexpr std::string_view kDDSDictionary = "DDSLibrary";
inline constexpr std::string_view kAutosarDictionary = "AUTOSARDictionary";

inline constexpr std::string_view kExpressionProperty = "ExpressionString";
inline constexpr std::string_view kExpressionObjectClassName = "Vequor.data.Expression";

/// The keys under which the engine records what a build does, and the prefixes of its compile-mode and image texts.
inline constexpr std::array<std::u16string_view, 10> kReportKeys{
    u"MODEL_NAME", u"CATEGORY",     u"COMPONENT", u"ACTION", u"DOUBLE_ARGS",
    u"UI",         u"SUB_CATEGORY", u"STAGE",     u"DOC",    u"MSTACK_PRESERVE"};
inline constexpr std::string_view kCompileModePrefix = "comp_mode:";
inline constexpr std::string_view kLoadImagePrefix = "loadImg:";

inline constexpr std::string_view kCompMsgService = "CompMsgService";
inline constexpr std::string_view kModelHierarchyChecksId = "ModelHierarchyChecksID";
inline constexpr std::string_view kMicroservicesPluginName = "qb.vq.microservices.plugin.name";

} // namespace VQCG::names
