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

#define VQ_EVENT(suffix)                                                                                               \
  { "Tavrencat" suffix, "CppModelMapping" suffix }
inline constexpr std::array<MappingEvent, 32> kMappingEvents{{
    VQ_EVENT("InportMappingEntityUpdated"),
    VQ_EVENT("InportMappingEntityAdded"),
    VQ_EVENT("OutportMappingEntityUpdated"),
    VQ_EVENT("OutportMappingEntityAdded"),
    VQ_EVENT("ParameterMappingEntityUpdated"),
    VQ_EVENT("RTBMappingEntityUpdated"),
    VQ_EVENT("SignalDTMappingEntityUpdated"),
    VQ_EVENT("VQFcnMappingEntityUpdated"),
    VQ_EVENT("PeriodicFcnMappingEntityUpdated"),
    VQ_EVENT("BlockFcnMappingEntityUpdated"),
    VQ_EVENT("EntryPointFcnMappingEntityUpdated"),
    VQ_EVENT("EntryPointFcnDeploymentUpdated"),
    {"CoderMappingFcnMappingEntityUpdated", "CppModelMappingFcnMappingEntityUpdated"},
    VQ_EVENT("DefaultsMappingEntityUpdated"),
    VQ_EVENT("DataStoreMappingEntityUpdated"),
    VQ_EVENT("DataStoreMappingEntityAdded"),
    VQ_EVENT("StateMappingEntityUpdated"),
    VQ_EVENT("StateMappingEntityAdded"),
    {"SignalMappingEntityUpdated", "CppSignalMappingEntityUpdated"},
    VQ_EVENT("SignalMappingEntityAdded"),
    VQ_EVENT("VQFcnMappingEntityAdded"),
    VQ_EVENT("PeriodicFcnMappingEntityAdded"),
    VQ_EVENT("OneShotFcnMappingEntityAdded"),
    VQ_EVENT("MappingEntityAdded"),
    VQ_EVENT("VQFcnMappingEntityDeleted"),
    VQ_EVENT("PeriodicFcnMappingEntityDeleted"),
    VQ_EVENT("OneShotFcnMappingEntityDeleted"),
    VQ_EVENT("MappingEntityDeleted"),
    VQ_EVENT("ParameterMappingEntityAdded"),
    VQ_EVENT("ParameterMappingEntityUpdated"),
    VQ_EVENT("ParameterMappingEntityDeleted"),
    VQ_EVENT("RuntimeEnvironmentUpdated"),
}};
#undef VQ_EVENT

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

inline constexpr std::string_view kCompMsgService = "CompMsgService";
inline constexpr std::string_view kModelHierarchyChecksId = "ModelHierarchyChecksID";
inline constexpr std::string_view kMicroservicesPluginName = "qb.vq.microservices.plugin.name";

} // namespace VQCG::names
