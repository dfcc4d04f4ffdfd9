// Describes, in the code descriptor, every subsystem that is generated as a function of its own.
//
// While the IR is built it hears of each function of a subsystem, and of the model's data and parameters. It then
// builds each subsystem's inports, outports and functions, in that order, and at the end hands out the model's data.
#pragma once

#include "descriptor/ComponentInterface.h"
#include "engine/connectivity/Regions.h"
#include "engine/types/StorageClass.h"
#include "ir_context/modules/SystemFcnEnum.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"

class SubsystemBlock;
class vqParam;

namespace CG {
class Fcn;
}

namespace VQCG {
class ModelParameter;
class SubsystemInterfaceMaps;
class SystemFcns;
} // namespace VQCG

namespace ZVBCG {
class SubsystemPortImplementations;
class ZVBCGVarGroup;
} // namespace ZVBCG

class ZVBSubsystemInterfaceBuilder {
public:
  using SkipReason = coder::descriptor::SkippedSubsystemInterfaceReason;

  ZVBSubsystemInterfaceBuilder(ZVBCG::ZVBContext* context, ZVBCG::ZVBInterfaceContext* interfaceContext,
                               const VQCompBD* compBD);
  ~ZVBSubsystemInterfaceBuilder();

  /// `None` for a subsystem that may have an interface.
  static SkipReason getSkipReason(const SubsystemBlock& subsystem);
  /// False for null, which stands for the model.
  static bool canBuildSubsystemInterface(const SubsystemBlock* subsystem);
  /// The storage class of automatic data that the default mapping puts into a legacy storage class.
  static ssZVBStorageType updateStorageClassForDefaultMapping(const ZVBCG::ZVBCGVarGroup* group,
                                                              ssZVBStorageType storageClass);

  /// The interfaces are made for the shared code of a library subsystem.
  bool isLibraryCodegen() const { return m_libraryCodegen; }
  void setLibraryCodegen(bool isLibraryCodegen) { m_libraryCodegen = isLibraryCodegen; }

  void addSubsystemFcnPrototype(const VQCG::SystemFcns* systemFcns, VQCG::SystemFcnEnum kind, int taskIndex,
                                const CG::Fcn* function, const std::vector<CG::Var*>& arguments);
  /// A null entry is ignored.
  void setDataInterfaceForKey(const CG::Var* var, ZVB_CORE::DataInterfacePtr entry);
  /// Notes that the data of `block` may show in the interface of `subsystem`, which may be null.
  void addDataStoreMemoryBlock(const VQBlock* block, const VQBlock* subsystem);
  /// Notes a parameter of `block` for every subsystem around it.
  void addParameterToSubsystems(const VQBlock* block, const CG::Var* var,
                                const std::shared_ptr<VQCG::ModelParameter>& parameter);

  ZVB_CORE::SubsystemInterfacePtr createSubsystemInterface(const SubsystemBlock* subsystem);
  void buildInportInterfaces(ZVB_CORE::SubsystemInterface& interface, const SubsystemBlock* subsystem);
  void buildOutportInterfaces(ZVB_CORE::SubsystemInterface& interface, const SubsystemBlock* subsystem);
  void buildFunctionInterfaces(ZVB_CORE::SubsystemInterface& interface, const SubsystemBlock* subsystem);

  void finalizeSubsystemInterfaces();
  const ZVB_CORE::DataCopyMap& getSubsystemInterfaceDataCopyMap() const { return m_dataCopyMap; }
  const ZVB_CORE::ParameterCopyMap& getSubsystemInterfaceParameterCopyMap() const { return m_parameterCopyMap; }

private:
  using CopyDestination = ZVB_CORE::DataInterfaceToCopyDstInfo;
  using FunctionsByKind = std::map<VQCG::SystemFcnEnum, ZVB_CORE::FunctionInterfaces>;

  /// Names one built function of a subsystem.
  struct FunctionKey {
    std::string qid;
    int functionIndex = 0;
    /// Counts the subsystem's functions of this kind.
    int iteration = 0;
    VQCG::SystemFcnEnum kind{};

    auto operator<=>(const FunctionKey&) const = default;
  };

  struct DataAccess {
    ZVB_CORE::DataInterfacePtr entry;
    bool isWritten = false;
    bool isRead = false;

    bool operator==(const DataAccess&) const = default;
    struct Hash {
      std::size_t operator()(const DataAccess& access) const { return std::hash<void*>()(access.entry.get()); }
    };
  };

  /// An argument that carries only a part of a port.
  struct PartialPort {
    bool isInport = false;
    int port = 0;
    bool hasArraySelection = false;
  };

  /// Which ports the arguments of one prototype carry.
  struct ArgumentPorts {
    /// Where the tables hold the returned value. The place of the argument that the value replaced may be taken by the
    /// next output's argument, which may even carry the same outport.
    static constexpr int kReturnValue = -1;
    /// From a port to its arguments.
    std::map<int, std::set<int>> inports;
    std::map<int, std::set<int>> outports;
    /// From an argument to the position of its region in a port that has several.
    std::map<int, int> sourcePositions;
    std::map<int, PartialPort> partialPorts;
  };

  struct ArgumentSlot {
    int index = 0;
    const coder::types::FunctionPrototype* prototype = nullptr;
  };

  struct SubsystemParameter {
    std::shared_ptr<VQCG::ModelParameter> parameter;
    const CG::Var* var = nullptr;
  };

  /// Where each region of an input of several regions lies among them, found once per input.
  struct RegionPositions {
    using Source = std::tuple<const vqPort*, std::int64_t, std::int64_t, std::int64_t>;
    /// The first position of each region and of each output that feeds the input.
    std::map<Source, int> bySource;
    std::map<const vqPort*, int> byOutput;
  };

  struct Port;
  struct PortLink;

  VQCG::SubsystemInterfaceMaps& getInterfaceMaps() const;
  ZVB_CORE::SubsystemInterface* findInterface(const VQBlock* subsystem) const;
  ZVB_CORE::TimingInterfacePtr getBlockTimingInterface(const VQBlock* block) const;
  const CG::Var* getModelVarForBlockOutput(const VQBlock* block, int port) const;
  const CG::Var* applyReusableIOReplacer(const CG::Var* var) const;

  // Prototypes.
  coder::types::FunctionPrototypePtr buildFunctionPrototype(const SubsystemBlock* subsystem, VQCG::SystemFcnEnum kind,
                                                            const CG::Fcn& function,
                                                            const std::vector<CG::Var*>& arguments);
  coder::types::FunctionArgumentPtr describeArgument(const CG::Var& var);
  void recordArgumentData(const SubsystemBlock* subsystem, const CG::Var* var, ArgumentSlot slot);
  void setPrototypeReturn(const CG::Fcn& function, coder::types::FunctionPrototype& prototype,
                          const SubsystemBlock* subsystem, ArgumentPorts& ports);
  void remapModelReferenceCanonicalArguments(const CG::Fcn& function, const SubsystemBlock* subsystem);
  void recordArgumentPorts(const SubsystemBlock* subsystem, const CG::Var* var, int argument, ArgumentPorts& ports);
  static void recordPartialPort(int argument, const vqPort* input, PartialPort port, ArgumentPorts& ports);
  /// Null for an input of one region, whose arguments need no position.
  const RegionPositions* findRegionPositions(const vqPort* input);

  // Ports.
  ZVB_CORE::DataInterfacePtr buildInportInterface(const Port& port, int position);
  ZVB_CORE::DataInterfacePtr buildOutportInterface(const Port& port, int position, const CG::Var*& var, bool& allLocal);
  ZVB_CORE::DataInterfacePtr createPortDataInterface(const Port& port, const coder::types::TypePtr& type);
  void completePort(const Port& port, const ZVB_CORE::DataInterfacePtr& entry, const CG::Var* var,
                    coder::types::TypePtr type);
  ZVB_CORE::TypedRegionPtr getRegionImplementation(const CG::Var*& var, const Port& port, const VqeActSrc& source,
                                                   coder::types::TypePtr& type);
  std::optional<int> findArrayElementOffset(const CG::Var* var, const Port& port, const VqeActSrc& source);
  ZVB_CORE::DataImplementationPtr getCollectionImplementation(const Port& port, const ZVB_CORE::DataInterfacePtr& entry,
                                                              ZVB_CORE::DataImplementationPtr single, bool& allLocal);
  bool isPortSILUnsupported(const Port& port, const VQBlock* source, const CG::Var* var) const;
  void recordLocalVarGroupFlags(const std::vector<const CG::Var*>& outportVars);

  // Copy destinations.
  void addCopyDestination(const VQBlock* source, int port, const CopyDestination& destination);
  void addSourceDataCopyDestination(const VQBlock* source, int port, const CopyDestination& destination);
  std::string getCopySourceKey(const VQBlock* source, int port) const;
  ZVB_CORE::DataInterface* addArgumentCopyDestination(const SubsystemBlock* subsystem, const PartialPort& port,
                                                      int argument, const ZVB_CORE::FunctionInterface& function);

  // Functions and their actual arguments.
  /// Null for the kinds that an interface does not list.
  static ZVB_CORE::FunctionInterfaces* findFunctionList(ZVB_CORE::SubsystemInterface& interface,
                                                        VQCG::SystemFcnEnum kind);
  ZVB_CORE::FunctionInterfacePtr createFunctionInterface(ZVB_CORE::SubsystemInterface& interface,
                                                         const SubsystemBlock* subsystem,
                                                         const coder::types::FunctionPrototypePtr& prototype,
                                                         ZVB_CORE::TimingInterfacePtr timing);
  void finishSubsystemInterface(const SubsystemBlock* subsystem, ZVB_CORE::SubsystemInterface& interface,
                                const FunctionsByKind& functions);
  void buildActualArguments(ZVB_CORE::SubsystemInterface& interface, ZVB_CORE::FunctionInterface& function);
  const ZVBCG::ZVBCGVarGroup* findArgumentVarGroup(ArgumentSlot slot) const;
  bool isArgumentAlreadyDeclared(const coder::types::FunctionArgument& argument,
                                 const ZVB_CORE::SubsystemInterface& interface, ArgumentSlot slot);
  ZVB_CORE::DataInterfacePtr createArgumentDataInterface(const ZVB_CORE::SubsystemInterface& interface,
                                                         const coder::types::FunctionArgument& argument,
                                                         ArgumentSlot slot);
  void bindPortsToArguments(const FunctionsByKind& functions, const ZVB_CORE::DataInterfaces& ports, bool isInport,
                            const SubsystemBlock* subsystem);
  /// The place of the argument that the function's returned value replaced; negative where it returns none.
  int findReturnedPlace(const ZVB_CORE::FunctionInterface& function);
  void bindPortToArgument(const PortLink& link, const ZVB_CORE::DataInterfacePtr& port);
  void bindPartialPortArgument(const PortLink& link, const SubsystemBlock* subsystem);
  void bindCollectionElementToArgument(const PortLink& link, const ZVB_CORE::DataInterfacePtr& port);
  void retargetLocalBlockIOPointer(const ZVB_CORE::SubsystemInterface& interface, const FunctionsByKind& functions);
  ZVB_CORE::VariablePtr findLocalBlockIOVariable(const ZVB_CORE::DataInterfaces& outports) const;
  void rebaseLocalDWorkOutports(const ZVB_CORE::DataInterfaces& outports);

  // The data that functions access.
  void recordFunctionDataAccess(const CG::Var* var, const VQBlock* subsystem, const ZVB_CORE::DataInterfacePtr& entry);
  void linkDataInterfaceToFunctions(const CG::Var* var, const VQBlock* subsystem,
                                    const ZVB_CORE::DataInterfacePtr& entry);
  void addDirectAccessForFunction(const VQBlock* subsystem, const CG::Fcn* function, const DataAccess& access);
  static void addDirectAccess(ZVB_CORE::FunctionInterface& function, const DataAccess& access);
  void setActualArguments(const std::vector<ArgumentSlot>& slots, const ZVB_CORE::DataInterfacePtr& entry,
                          std::string_view missingFunctionText);
  void addDataStoreAccessorSubsystems(const VQBlock* dataStore);
  void collectSubsystemData();
  void collectSubsystemParameters();
  void addDataStoresWithoutOwnInterface();

  ZVBCG::ZVBContext* m_context;
  ZVBCG::ZVBInterfaceContext* m_interfaceContext;
  const VQRootBD* m_rootBD = nullptr;
  const VQCompBD* m_compBD;
  ZVBCG::DataInterfaceHelperData m_interfaceSettings;
  std::unique_ptr<ZVBCG::SubsystemPortImplementations> m_implementations;
  bool m_libraryCodegen = false;

  vq::OrderedMap<const VQBlock*, ZVB_CORE::SubsystemInterfacePtr> m_subsystemInterfaces;
  /// Every type that any interface has used so far.
  std::shared_ptr<ZVB_CORE::SubsystemInterface::TypeSet> m_coderTypes;

  std::vector<coder::types::FunctionPrototypePtr> m_allPrototypes;
  /// By function index; null where a function has none.
  std::map<const VQCG::SystemFcns*, std::vector<coder::types::FunctionPrototypePtr>> m_prototypesByFunction;
  std::map<const CG::Fcn*, FunctionKey> m_functionKeys;
  std::map<const coder::types::FunctionPrototype*, ZVB_CORE::FunctionInterfacePtr> m_functionInterfaces;
  std::map<FunctionKey, vq::OrderedSet<DataAccess, DataAccess::Hash>> m_functionDataAccesses;
  /// By QID and kind, one for each prototype in the order of their building.
  std::map<std::string, std::map<VQCG::SystemFcnEnum, std::vector<ArgumentPorts>>> m_argumentPortsByQID;

  std::set<const coder::types::FunctionArgument*> m_nonCanonicalArguments;
  /// The entries made for arguments, by the argument's name and type.
  std::map<std::string, vq::OrderedMap<coder::types::TypePtr, ZVB_CORE::DataInterfacePtr>> m_declaredEntries;
  std::map<const coder::types::FunctionPrototype*, std::map<int, const ZVBCG::ZVBCGVarGroup*>> m_argumentVarGroups;
  std::set<std::pair<const ZVB_CORE::SubsystemInterface*, const ZVBCG::ZVBCGVarGroup*>> m_usedArgumentVarGroups;
  std::map<const vqParam*, std::vector<ArgumentSlot>> m_parameterArguments;
  std::map<const CG::Var*, std::vector<ArgumentSlot>> m_dworkArguments;
  /// From a canonical variable of a referenced model to the global variable that stands for it.
  std::map<const CG::Var*, const CG::Var*> m_replacementVars;
  std::map<const vqPort*, std::optional<RegionPositions>> m_regionPositions;

  /// The outports of the latest subsystem are reached through its local regions, not bound one by one.
  bool m_collectLocalVarGroupFlags = false;
  /// By outport, whether its variable lies in the block I/O region.
  std::vector<bool> m_localVarGroupFlags;

  /// For a block, the subsystems whose interfaces may show its data.
  std::map<const VQBlock*, vq::OrderedSet<const VQBlock*>> m_dataStoreSubsystems;
  vq::OrderedMap<const VQBlock*, std::vector<SubsystemParameter>> m_parametersBySubsystem;
  std::map<const CG::Var*, ZVB_CORE::DataInterfacePtr> m_dataInterfaceByVar;
  ZVB_CORE::DataCopyMap m_dataCopyMap;
  ZVB_CORE::ParameterCopyMap m_parameterCopyMap;
};
