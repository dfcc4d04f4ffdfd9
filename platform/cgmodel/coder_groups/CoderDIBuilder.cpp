// Works out the coder data interface of each element. Its mapping decides; failing that its data object; failing that
// the storage class on the element itself.
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "clients/dictionary/CoderDictionary.h"
#include "clients/dictionary/StoragePackages.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/vqParam.h"
#include "ir_context/variables/CoderDITag.h"
#include "numeric/DataObject.h"
#include "support/BuildEnvironment.h"
#include "support/EnumNames.h"
#include "support/Ordered.h"
#include "support/PlatformFeatures.h"

#include <deque>

namespace ZVB_CORE {

/// What the engine knows of an element's storage.
struct StorageSource {
  // CoderDIStore::get fills this in after the describe function has returned, so it is still null
  // while the rest is being gathered.
  const VQRootBD* model = nullptr;
  std::string name;
  bool isParameter = false;
  bool isArray = false;
  bool isModelRefPort = false;
  ssZVBStorageType storageClass = ssZVBStorageType::Auto;
  std::string qualifier;
  krArrayPtr dataObject;
  // Its scUuid has three states, which build tells apart: absent when no mapping of the element's
  // own applies, present but empty when the element is mapped to the model's default, and
  // otherwise the UUID of a dictionary entry.
  VQCG::IndividualMappingData mapping;
  /// For an element mapped to the model's default: what the default of its category names.
  VQCG::DefaultMappingData defaultMapping;
  // Set for signals; work vectors and parameters leave it null.
  const vqPort* port = nullptr;
};

// Writes the private facts of one interface, to which it keeps references, so it must not outlive
// that interface. Only build starts afresh; the adopt and name steps add to whatever is already
// there.
class CoderDIBuilder {
public:
  explicit CoderDIBuilder(CoderDI& di) : fDI(di), fSpec(di.fSpec) {}

  void build(const StorageSource& source);
  void nameIfUnnamed(const std::string& name) { fSpec.dataName = fSpec.dataName.empty() ? name : fSpec.dataName; }
  void adoptGroup(const VQCG::CoderDataGroup& group);
  /// The element lies in the group, whose storage class it has already taken.
  void nameGroup(const VQCG::CoderDataGroup& group) { setText(&CoderDI::Texts::groupName, group.getName()); }
  void adoptAccessMethod(const VQCG::AccessMethod* method);
  bool isFinal() const { return fDI.fIsFinal; }
  void setIsFinal(bool isFinal) { fDI.fIsFinal = isFinal; }

private:
  void applyMapping(const StorageSource& source, const std::string& uuid);
  void applyModelDefault(const StorageSource& source);
  void applyDataObject(const VQRootBD& model, krArrayPtr object);
  void applyCustomStorageClass(const VQRootBD& model, const VqDataObject& object);
  void setStorageClass(ssZVBStorageType storageClass);
  /// The texts stay absent while none is set.
  void setText(std::string CoderDI::Texts::*text, std::string value);
  void setDataObject(krArrayPtr object);

  CoderDI& fDI;
  CoderDI::Spec& fSpec;
};

// Starts from a blank specification and drops the access functions, so the same interface can be
// built again in place without traces of the earlier result. The port index and the mark that a
// latch has no place are not part of the specification and survive.
void CoderDIBuilder::build(const StorageSource& source) {
  fSpec = {};
  fDI.fAccess.reset();
  fSpec.dataName = source.name;
  fSpec.isArray = source.isArray;
  setText(&CoderDI::Texts::qualifier, source.qualifier);
  if (source.port) {
    setText(&CoderDI::Texts::simulationFunction, source.port->getSimulationFunction());
    setText(&CoderDI::Texts::simulationLibrary, source.port->getSimulationLibrary());
    fSpec.isConstantRateIO = source.port->isConstantRateIO();
  }

  // An array that holds no data object gives null here and counts as absent from now on.
  const VqDataObject* object = vqGetDataObjectFromKrArray(source.dataObject.get());
  setDataObject(object ? source.dataObject : nullptr);
  // The empty UUID has to be tested first, because it is a present value too and would otherwise
  // be looked up as an entry. A data object whose class is Auto does not decide anything. An
  // element that is Custom without a data object gets a synthesized one, so that its package and
  // class can be read in the same way as those of a real object.
  if (source.mapping.scUuid && source.mapping.scUuid->empty())
    applyModelDefault(source);
  else if (source.mapping.scUuid)
    applyMapping(source, *source.mapping.scUuid);
  else if (object && object->getZVBInfo().getFilteredStorageClass() != ssZVBStorageType::Auto)
    applyDataObject(*source.model, source.dataObject);
  else if (source.storageClass == ssZVBStorageType::Custom && !object)
    applyDataObject(*source.model, createLegacyDataObject(source.isParameter, "Vequor", "Default", {}));
  else
    setStorageClass(source.storageClass);
}

// Stated and effective class start out equal; applyDataObject may lower the effective one
// afterwards. Classes other than the exported and imported ones leave the scope as it was, which
// is Auto after the reset in build.
void CoderDIBuilder::setStorageClass(ssZVBStorageType storageClass) {
  using enum ssZVBStorageType;
  fSpec.specified = fSpec.filtered = storageClass;
  fSpec.isModelDefault = storageClass == ModelDefault;
  if (storageClass == ExportedGlobal)
    fSpec.dataScope = DataScope::Exported;
  else if (storageClass == ImportedExtern || storageClass == ImportedExternPointer)
    fSpec.dataScope = DataScope::Imported;
}

// Once the texts exist, an empty value is stored like any other and clears what an earlier step
// wrote.
void CoderDIBuilder::setText(std::string CoderDI::Texts::*text, std::string value) {
  if (value.empty() && !fSpec.texts)
    return;
  if (!fSpec.texts)
    fSpec.texts = std::make_unique<CoderDI::Texts>();
  (*fSpec.texts).*text = std::move(value);
}

void CoderDIBuilder::setDataObject(krArrayPtr object) {
  if (!object && !fSpec.texts)
    return;
  if (!fSpec.texts)
    fSpec.texts = std::make_unique<CoderDI::Texts>();
  fSpec.texts->dataObject = std::move(object);
}

// A UUID that cannot be resolved, for want of a dictionary or of the entry, ends as ModelDefault.
// The interface then counts as marked for the default and as having a stated storage class at the
// same time.
void CoderDIBuilder::applyMapping(const StorageSource& source, const std::string& uuid) {
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  const tavrencat::CoderDataReference entry =
      dictionary ? dictionary->findEntryByUUID(uuid) : tavrencat::CoderDataReference();
  if (entry.isNull())
    return setStorageClass(ssZVBStorageType::ModelDefault);

  // A migrated built-in class has a group, like any class of the dictionary.
  const VQCG::CoderGroupManager& groups = *source.model->getCGModel()->getCoderGroupManager();
  const std::string groupName = groups.getCoderGroupUserProvidedNameByUUID(uuid);
  if (entry.isLegacy() && groupName.empty()) {
    // This has to be set before applyDataObject, which reads it: a class that a mapping names
    // stays in effect even where the model ignores custom storage classes.
    fSpec.isMappedToLegacy = true;
    return applyDataObject(*source.model, createLegacyDataObject(source.isParameter, entry->package, entry->className,
                                                                 source.mapping.instSpecificProperties));
  }

  setStorageClass(ssZVBStorageType::Custom);
  fSpec.isNewStorageClass = true;
  // A migrated built-in class is reusable as the class of its package is.
  const CustomStorageRecord* builtIn =
      entry.isLegacy() ? CustomStorageUtils::getCustomStorageRecord(entry->package, entry->className) : nullptr;
  // A class of a package that has no record counts as not reusable.
  fSpec.isReusable = entry.isLegacy() ? builtIn && builtIn->isReusable : entry->isReusable;
  setText(&CoderDI::Texts::uuid, uuid);
  setText(&CoderDI::Texts::className, entry->name);
  // Without a group the element still has its dictionary class, UUID and class name, but no group
  // name or access functions, and its scope stays Auto.
  if (const VQCG::CoderDataGroup* group = groups.getCoderDataGroup(groupName)) {
    adoptGroup(*group);
    fSpec.isUnstructuredModelRefIO = source.isModelRefPort && group->asStructure == VQCG::AsStructure::None;
  }
}

// The element takes the storage class that the default of its category names, and stays marked as taking it from
// there: so it is exported with the category rather than by itself.
void CoderDIBuilder::applyModelDefault(const StorageSource& source) {
  // An absent default and an empty UUID are treated alike: no lookup takes place, and the element
  // ends as ModelDefault.
  const std::string& uuid = source.defaultMapping.groupUuid.value_or("");
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  const tavrencat::CoderDataReference entry =
      dictionary && !uuid.empty() ? dictionary->findEntryByUUID(uuid) : tavrencat::CoderDataReference();
  const VqDataObject* object = vqGetDataObjectFromKrArray(source.dataObject.get());
  if (entry.isNull()) {
    setStorageClass(ssZVBStorageType::ModelDefault);
  } else if (entry.isLegacy() && object && object->getZVBInfo().getFilteredStorageClass() != ssZVBStorageType::Auto) {
    // The engine gave the element the data object of the default's legacy class.
    applyDataObject(*source.model, source.dataObject);
  } else {
    // The copy carries the default's instance-specific properties, since applyMapping takes them
    // from the source when it synthesizes a data object. Its scUuid is still empty, which does no
    // harm because the UUID is passed separately.
    StorageSource resolved = source;
    resolved.mapping.instSpecificProperties = source.defaultMapping.instSpecificProperties;
    applyMapping(resolved, uuid);
  }
  // The mark has to come last, because setStorageClass clears it for a class such as Custom. An
  // element whose default names a dictionary class thus ends with Custom in effect,
  // isNewStorageClass set and this mark set as well.
  fSpec.isModelDefault = true;
  // The element's own mapping names no class.
  fSpec.isMappedToLegacy = false;
}

// The array must hold a data object, which is dereferenced unchecked. A built-in class needs
// nothing beyond setStorageClass; a custom one goes on to its package's record.
void CoderDIBuilder::applyDataObject(const VQRootBD& model, krArrayPtr array) {
  setDataObject(std::move(array));
  // Read back from the interface because the argument has been moved from.
  const VqDataObject& object = *vqGetDataObjectFromKrArray(fDI.getDataObject().get());
  setStorageClass(object.getZVBInfo().getFilteredStorageClass());
  if (fSpec.specified != ssZVBStorageType::Custom)
    return;
  // When custom classes are ignored, the stated class remains Custom and the effective one becomes
  // Auto. Package and class name then stay unset, so isCustomStorageClassSpecified is true while
  // isLegacyCustomStorageClass is false.
  if (model.getZVBIgnoreCustomStorageClasses() && !fSpec.isMappedToLegacy)
    fSpec.filtered = ssZVBStorageType::Auto;
  else
    applyCustomStorageClass(model, object);
}

void CoderDIBuilder::applyCustomStorageClass(const VQRootBD& model, const VqDataObject& object) {
  // Package and class name are stored first because the record is looked up by reading them back.
  // If the package has no such record, a default-constructed one supplies the fallbacks below.
  setText(&CoderDI::Texts::package, object.getPackageName());
  setText(&CoderDI::Texts::className, object.getZVBInfo().getCustomStorageClass());
  const CustomStorageRecord* found =
      CustomStorageUtils::getCustomStorageRecord(fDI.getPackageName(), fDI.getCustomStorageClassName());
  const CustomStorageRecord record = found ? *found : CustomStorageRecord();

  const krObject* attributes = object.getZVBInfo().getCustomAttributes();
  // A missing attribute, an empty one and an object without any attributes all lead to the
  // fallback.
  const auto attribute = [&](std::string_view name, const std::string& fallback) {
    const std::string text = attributes ? attributes->readText(name).value_or("") : "";
    return text.empty() ? fallback : text;
  };

  // The object's own scope wins if it spells an enumerator of DataScope; any other text leaves the
  // choice to the record.
  fSpec.dataScope = vq::enumFromName<DataScope>(object.getDataScope()).value_or(record.dataScope);
  // Three sources in falling order: the custom attribute, the object's header file, the record's
  // header file.
  setText(&CoderDI::Texts::headerFile,
          attribute("HeaderFile", object.getHeaderFile().empty() ? record.headerFile : object.getHeaderFile()));
  // A qualifier from the record replaces the one that build took from the element; an empty one
  // must not, or the element's own would be wiped out.
  if (!record.qualifier.empty())
    setText(&CoderDI::Texts::qualifier, record.qualifier);
  fSpec.dataInit = record.dataInit;
  fSpec.isAddressable = record.isAddressable;
  fSpec.isReusable = record.isReusable || object.getIsReusable();
  fSpec.isMacro = record.isMacro;
  fSpec.isGrouped = record.isGrouped || object.getIsStruct();
  fSpec.preservesDimensions = attributes && attributes->readInt("PreserveDimensions").value_or(0) != 0;
  // Without an "Owner" attribute the fallback is this model's name, so the comparison holds and
  // the model owns the definition.
  fSpec.isOwnedByThisModel = attribute("Owner", model.getName()) == model.getName();

  if (record.usesAccessFunctions || object.isAccessMethod()) {
    // The method has no naming service, so the rules are filled in by plain replacement: a datum
    // "speed" without attributes of its own gets "get_speed" and "set_speed". Access mode, latch
    // and allowed access keep their defaults, which are by value, unlatched, and both reading and
    // writing.
    VQCG::AccessMethod method;
    method.getFunctionNamingRule = attribute("GetFunction", "get_$N");
    method.setFunctionNamingRule = attribute("SetFunction", "set_$N");
    method.headerFileNamingRule = fDI.getHeaderFile();
    method.accessFunctionScope = "Imported";
    adoptAccessMethod(&method);
  }
}

// Takes scope, initialization and access functions from the group but leaves the storage class and
// the data name alone; those are for the caller to set. A scope text that is no enumerator becomes
// Auto.
void CoderDIBuilder::adoptGroup(const VQCG::CoderDataGroup& group) {
  setText(&CoderDI::Texts::groupName, group.getIsLegacyStorageClass() ? group.getName() : group.userProvidedName);
  fSpec.dataScope = vq::enumFromName<DataScope>(group.dataScope).value_or(DataScope::Auto);
  fSpec.dataInit = group.dataInit;
  fSpec.preservesDimensions = group.preserveDimensions;
  adoptAccessMethod(group.getAccessMethod());
}

// Null means that there is nothing to add and keeps what the interface has. Otherwise the method
// is copied, so the argument may be a local, and any earlier support is replaced; names or
// instance handles obtained through the old support object do not carry over.
void CoderDIBuilder::adoptAccessMethod(const VQCG::AccessMethod* method) {
  if (!method)
    return;
  fSpec.isMacro = method->isMacro;
  fDI.fAccess = std::make_unique<CoderDIAccessFunctionSupport>(fDI, *method);
}

namespace {

// Keeps the interfaces of one build, keyed by the address of the port, work vector record or
// parameter. The same element must therefore be passed by the same address each time, or it gets a
// second interface.
class CoderDIStore {
public:
  /// An interface that was asked for before the mappings were attached is worked out again.
  template <class Describe>
  CoderDI* get(const void* element, const VQRootBD* model, const Describe& describe) {
    CoderDI& di = fByElement[element];
    if (CoderDIBuilder builder(di); !builder.isFinal()) {
      // Mappings count as absent while the model has no CGModel, because applyMapping goes through
      // it to reach the group manager.
      const VQCG::CoderGroupMappingInfo* mappings =
          model->getCGModel() ? model->getCompBd()->getCoderGroupMappingInfo() : nullptr;
      StorageSource source = describe(mappings);
      source.model = model;
      builder.build(source);
      // Until the mappings are there, each request builds the interface again. The pointer handed
      // out stays the same, but facts read through it early may change, and facts set on it by
      // hand may be lost.
      builder.setIsFinal(mappings != nullptr);
    }
    return &di;
  }

  /// The element's interface is worked out again when next asked for, in the place where callers keep it.
  void reconsider(const void* element) {
    // An element that nobody has asked for yet has no interface to reset and is passed over.
    if (CoderDI* di = fByElement.find(element))
      CoderDIBuilder(*di).setIsFinal(false);
  }

  CoderDI& makeForVariable() { return fOfVariables.emplace_back(); }

private:
  /// Entries stay where they are as the store grows: callers keep the interface that they were handed.
  vq::OrderedMap<const void*, CoderDI> fByElement;
  // A deque leaves its elements where they are when it grows at the end, and does not need to copy
  // or move a CoderDI, which cannot be copied.
  std::deque<CoderDI> fOfVariables;
};

CodeSpecifications::ModelElementType categoryOfDWork(const vqDWorkRec& dwork) {
  using enum CodeSpecifications::ModelElementType;
  return dwork.isGlobalDSM ? GlobalDataStores : dwork.isSharedLocalDSM ? SharedLocalDataStores : Internal;
}

/// A private parameter of a model belongs to no category.
std::optional<CodeSpecifications::ModelElementType> categoryOfParameter(const vqParam& parameter) {
  using enum CodeSpecifications::ModelElementType;
  // The order matters: a parameter with a field in the instance structure is instance-specific
  // even if it is also global or public.
  if (parameter.getFieldInInstP())
    return InstanceSpecificParameters;
  if (parameter.getIsGlobal())
    return GlobalParameters;
  return parameter.getIsPublic() ? std::optional(Parameters) : std::nullopt;
}

/// What the default of the element's category names, when the element's own mapping sends it there.
VQCG::DefaultMappingData defaultOf(const VQCG::CoderGroupMappingInfo& mappings,
                                   const VQCG::IndividualMappingData& mapping,
                                   CodeSpecifications::ModelElementType category) {
  // An element with no mapping, or with a class of its own, does not follow the default, and build
  // would not read this value for it.
  if (!mapping.scUuid || !mapping.scUuid->empty())
    return {};
  return mappings.getDefaultGroupPropertiesFromDictionaryModelMappingForCoderDITemp(category);
}

const std::string& firstNonEmpty(const std::string& first, const std::string& second) {
  return first.empty() ? second : first;
}

StorageSource describeSignal(const vqPort& port, const VQCG::CoderGroupMappingInfo* mappings) {
  const VQBlock* block = port.getBlock();
  const bool isRootPort = IS_ROOT_INPORT_BLOCK(block) || IS_ROOT_OUTPORT_BLOCK(block);
  StorageSource source;
  // The first of identifier, label and block name that is not empty wins: without an identifier, a
  // signal labelled "speed" in a block "Gain1" is called "speed".
  source.name = firstNonEmpty(port.getZVBSignalIdentifier(), firstNonEmpty(port.getLabel(), block->getName()));
  source.isArray = port.getCompDimsWidth() > 1;
  source.isModelRefPort = isRootPort && block->getGrBlockDiagram()->isModelReferenceTarget();
  source.storageClass = port.getCompZVBStorageClass();
  source.qualifier = port.getCompZVBStorageClassQualifier();
  source.dataObject = port.getCompSignalObject();
  source.port = &port;
  if (!mappings)
    return source;

  using enum CodeSpecifications::ModelElementType;
  // An input port of a block other than a root Outport matches none of these cases and keeps the
  // blank mapping, so its data object or storage class decides.
  if (IS_ROOT_INPORT_BLOCK(block))
    source.mapping = mappings->getIndividualRootInputGroupPropertyFromMapping(block);
  else if (IS_ROOT_OUTPORT_BLOCK(block))
    source.mapping = mappings->getIndividualRootOutputGroupPropertyFromMapping(block);
  else if (port.isOutput())
    source.mapping = mappings->getIndividualBlockIOGroupPropertyFromMapping(block, port.getIndex());
  source.defaultMapping = defaultOf(*mappings, source.mapping,
                                    IS_ROOT_INPORT_BLOCK(block)    ? Inputs
                                    : IS_ROOT_OUTPORT_BLOCK(block) ? Outputs
                                                                   : Internal);
  return source;
}

StorageSource describeDWork(const VQBlock* block, int index, const VQCG::CoderGroupMappingInfo* mappings) {
  const vqDWorkRec& dwork = block->getCompDWork(index);
  StorageSource source;
  source.name = firstNonEmpty(dwork.identifier, block->getName());
  source.isArray = dwork.width > 1;
  source.storageClass = dwork.storageClass;
  source.qualifier = dwork.typeQualifier;
  source.dataObject = dwork.signalObject;
  // A work vector that mappings cannot address is described by the engine's facts alone, as if no
  // mappings were attached.
  if (!mappings || !isMappingSupportedDWork(block, index))
    return source;
  // A data store is found by its block, a state by block and index, since one block may have
  // several work vectors.
  source.mapping = block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK
                       ? mappings->getIndividualDSMGroupPropertyFromMapping(block)
                       : mappings->getIndividualStateGroupPropertyFromMapping(block, index);
  source.defaultMapping = defaultOf(*mappings, source.mapping, categoryOfDWork(dwork));
  return source;
}

StorageSource describeParameter(const VQRootBD* model, const vqParam* parameter,
                                const VQCG::CoderGroupMappingInfo* mappings) {
  StorageSource source;
  source.name = gsp_name(parameter);
  source.isParameter = true;
  source.isArray = gsp_width(parameter) > 1;
  source.storageClass = parameter->getStorageClass();
  source.qualifier = parameter->getWSPTypeQualifier();
  source.dataObject = parameter->getParamObject();
  // A parameter without a variable has nothing by which a mapping could refer to it.
  if (!mappings || !parameter->getVariable())
    return source;

  // Global parameters are looked up by name, those of the model by the UUID of their identity. If
  // the model knows no parameter of that name, the mapping stays blank.
  if (parameter->getIsGlobal())
    source.mapping = mappings->getIndividualParameterPropertyFromMappingForBaseWSVariable(source.name);
  else if (const auto* identity = model->parameters.identity.findParameter(source.name))
    source.mapping = mappings->getIndividualParameterPropertyFromMapping(identity->getUuid());
  // A private parameter that is mapped to the default gets no default mapping, so
  // applyModelDefault finds no UUID and leaves it as ModelDefault.
  if (const auto category = categoryOfParameter(*parameter))
    source.defaultMapping = defaultOf(*mappings, source.mapping, *category);
  return source;
}

// Null as long as the mappings or the CGModel are absent, so callers have to check even for a
// category that will have a default later.
VQCG::CoderDataGroup* defaultGroupOf(const VQRootBD* model, CodeSpecifications::ModelElementType category) {
  const VQCG::CoderGroupMappingInfo* mappings = model->getCompBd()->getCoderGroupMappingInfo();
  if (!mappings || !model->getCGModel())
    return nullptr;
  return model->getCGModel()->getCoderGroupManager()->getCoderDataGroup(mappings->getDefaultCoderGroupName(category));
}

} // namespace
} // namespace ZVB_CORE

namespace {

/// The port that carries the signal of a block's output: for a block that ends a signal, its input.
const vqPort* signalPortOf(const VQBlock* block, int index) {
  // These blocks take their signal from input port 0 whatever index is asked for.
  const bool endsSignal =
      block->getBlockType() == VQ_OUTPORT_BLOCK || block->getBlockType() == VQ_DATA_STORE_WRITE_BLOCK;
  return endsSignal ? block->getInputPort(0) : block->getOutputPort(index);
}

} // namespace

// Follows subsystem Outports inwards by recursion, so nested subsystems lead to the one block that
// computes the signal. With several sources, or a source that covers just part of the port, the
// Outport's own input port supplies the interface instead. A root Outport is not followed, since
// it is mapped in its own right.
ZVB_CORE::CoderDI* GetCoderDIForSignal(const VQBlock* block, int index) {
  // A subsystem's Outport passes on the signal of the block that computes it, whole.
  if (block->getBlockType() == VQ_OUTPORT_BLOCK && !IS_ROOT_OUTPORT_BLOCK(block))
    if (const VqeActSrcs sources = vqeGetBoundedSrcs(block, 0);
        sources.size() == 1 && sources.front().doesRegionMapFullyToPort())
      return GetCoderDIForSignal(sources.front().getBlock(), sources.front().getPort());
  const vqPort* port = signalPortOf(block, index);
  return vq::buildService<ZVB_CORE::CoderDIStore>().get(
      port, block->getGrBlockDiagram(), [&](auto* mappings) { return ZVB_CORE::describeSignal(*port, mappings); });
}

// The record's address is the key and the lambda reads the record anew on each build, so the work
// vector records must not move during the build.
ZVB_CORE::CoderDI* GetCoderDIForDWork(const VQBlock* block, int dwork) {
  return vq::buildService<ZVB_CORE::CoderDIStore>().get(
      &block->getCompDWork(dwork), block->getGrBlockDiagram(),
      [&](auto* mappings) { return ZVB_CORE::describeDWork(block, dwork, mappings); });
}

ZVB_CORE::CoderDI* GetCoderDIForParam(const VQRootBD* model, const vqParam* parameter) {
  return vq::buildService<ZVB_CORE::CoderDIStore>().get(
      parameter, model, [&](auto* mappings) { return ZVB_CORE::describeParameter(model, parameter, mappings); });
}

// Additions made here sit on top of what build produced. They last because a default group exists
// only once the mappings are attached, and by then the store treats the interface as final and
// does not rebuild it. A repeated call resets each port first and so does not pile up.
void CreateAndSetCoderDI(const VQRootBD* model) {
  const vqGraph* root = model->getCompBd()->getCompRoot();
  for (const auto* ports : {&root->inportBlocks(), &root->outportBlocks()}) {
    for (const VQBlock* block : *ports) {
      // The data object and name of a root port are settled by now; an interface asked for earlier did not see them.
      vq::buildService<ZVB_CORE::CoderDIStore>().reconsider(signalPortOf(block, 0));
      ZVB_CORE::CoderDI* di = GetCoderDIForSignal(block, 0);
      const VQCG::CoderDataGroup* group = getDefaultGroupForPort(block, 0);
      // Auto means that nothing was stated for the port, and the mark means that it was sent to
      // the default. A port with a class of its own must not take the default's access functions.
      const bool followsDefault = !di->isStorageClassSpecified() || di->isMarkedAsModelDefault();
      if (!followsDefault || !group)
        continue;
      // A port mapped to a default of a legacy class took that class from the default, and lies in its group.
      if (!group->getIsLegacyStorageClass())
        ZVB_CORE::CoderDIBuilder(*di).adoptAccessMethod(group->getAccessMethod());
      else if (di->isMarkedAsModelDefault() && di->isLegacyCustomStorageClass())
        ZVB_CORE::CoderDIBuilder(*di).nameGroup(*group);
    }
  }
}

// Each call makes a new interface. Its storage class stays Auto and its data name empty, because
// only the group's facts are adopted.
ZVB_CORE::CoderDI* MakeCoderDIForGroupMember(const VQCG::CoderDataGroup& group) {
  ZVB_CORE::CoderDI& di = vq::buildService<ZVB_CORE::CoderDIStore>().makeForVariable();
  ZVB_CORE::CoderDIBuilder(di).adoptGroup(group);
  return &di;
}

// The interface belongs to the argument, not to the store, and is replaced on each call. Moving
// the pointer leaves the interface itself in place, which matters because its access functions
// refer back to it. An argument whose group is unknown gets just its name.
void CreateAndSetCoderDI(const VQRootBD* model, CanPrmArgDef* argument) {
  auto di = std::make_unique<ZVB_CORE::CoderDI>();
  ZVB_CORE::CoderDIBuilder builder(*di);
  builder.nameIfUnnamed(argument->name);
  if (const auto* group = model->getCGModel()->getCoderGroupManager()->getCoderDataGroup(argument->coderGroupName))
    builder.adoptGroup(*group);
  argument->coderDI = std::move(di);
}

// Of a data store block only the first work vector qualifies; of other blocks, any that is used as
// a discrete state.
bool isMappingSupportedDWork(const VQBlock* block, int dwork) {
  return block->getBlockType() == VQ_DATA_STORE_MEMORY_BLOCK
             ? dwork == 0
             : block->getCompDWorkUsageFlag(dwork) == DWorkUsage::DState;
}

// Builds the interface if necessary. The answer is false before the mappings are attached, and
// also for an element that takes a legacy class from its category's default, because
// applyModelDefault clears the mark.
bool isDWorkIndividuallyMappedToLegacyStorageClass(const VQBlock* block, int dwork) {
  return GetCoderDIForDWork(block, dwork)->isMappedToLegacyStorageClass();
}

VQCG::CoderDataGroup* getDefaultGroupForPort(const VQBlock* block, int) {
  using enum CodeSpecifications::ModelElementType;
  // Any port that is not a root port falls under Internal; the port number plays no part.
  const auto category = IS_ROOT_INPORT_BLOCK(block) ? Inputs : IS_ROOT_OUTPORT_BLOCK(block) ? Outputs : Internal;
  return ZVB_CORE::defaultGroupOf(block->getGrBlockDiagram(), category);
}

VQCG::CoderDataGroup* getDefaultGroupForDWork(const VQBlock* block, int index) {
  return ZVB_CORE::defaultGroupOf(block->getGrBlockDiagram(), ZVB_CORE::categoryOfDWork(block->getCompDWork(index)));
}

// A private parameter has no category and therefore yields null, even when the model has defaults.
VQCG::CoderDataGroup* gsp_defaultCoderGroup(const VQRootBD* model, const vqParam* parameter) {
  const auto category = ZVB_CORE::categoryOfParameter(*parameter);
  return category ? ZVB_CORE::defaultGroupOf(model, *category) : nullptr;
}
