// The code-generation model's view of the diagram's settings, and its tables.
#include "cgmodel/CGModel.h"

#include "cgmodel/RLSData.h"
#include "cgmodel/SubsystemInterfaceMaps.h"
#include "cgmodel/System.h"
#include "cgmodel/coder_groups/AccessFunctions.h"
#include "cgmodel/coder_groups/ChildCoderGroups.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "cgmodel/coder_groups/MemorySection.h"
#include "cgmodel/hierarchy/BlockHierarchyMap.h"
#include "cgmodel/persistent/Elements.h"
#include "clients/dictionary/CoderGroupDefinitions.h"
#include "descriptor/DescriptorModel.h"
#include "descriptor/Interfaces.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/blocks/vqGraph.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "support/Assert.h"
#include "support/OutputFiles.h"

namespace VQCG {
namespace {

// Holds the working state of one code generation: settings answered from the root diagram, and
// tables that are filled step by step and looked up later. The constructor makes an external input
// for each root Inport, then the parts listed in CGModelParts.def, and last walks the blocks to
// feed two of those parts. Records and model parameters are stored by index through storeAt, which
// may leave empty slots, so a reader must expect null. Descriptions of parameters are keyed by the
// address of their table element, so they have to be unlinked before that table goes.
class RootPortRecord final : public DataInterfaceRecord {
public:
  explicit RootPortRecord(ZVB_CORE::DataInterfacePtr dataInterface) : dataInterface_(std::move(dataInterface)) {}

  ZVB_CORE::DataInterface* getDataInterface() const override { return dataInterface_.get(); }

private:
  ZVB_CORE::DataInterfacePtr dataInterface_;
};

template <class Part>
std::unique_ptr<Part> makeModelPart(CGModel* model) {
  // The aggregate test is needed because C++20 lets parentheses initialise an aggregate: a plain
  // struct whose first member can hold the pointer would otherwise count as constructible from it,
  // and would get the model stored in that member.
  if constexpr (std::is_constructible_v<Part, CGModel*> && !std::is_aggregate_v<Part>)
    return std::make_unique<Part>(model);
  else if constexpr (std::is_constructible_v<Part, const VQRootBD*> && !std::is_aggregate_v<Part>)
    return std::make_unique<Part>(model->getRootBD());
  else
    return std::make_unique<Part>();
}

// The index is compared at 64 bits, before anything narrows it: 4294967296 is turned down and not
// taken for 0.
bool isIndexOf(const auto& table, std::int64_t index) {
  return index >= 0 && index < vq::count(table);
}

// Grows the table just far enough and leaves the gap empty: storing at 3 in an empty table gives
// four slots, with 0 to 2 empty. An entry already at the index is replaced.
template <class Table>
void storeAt(Table& table, int index, typename Table::value_type entry) {
  VQ_ASSERT(index >= 0);
  if (index >= vq::count(table))
    table.resize(index + 1);
  table[index] = std::move(entry);
}

} // namespace

// The parts must exist before the loop over the blocks, which calls two of them. A part may
// receive a pointer to this model while it is still being built, so its constructor cannot use a
// part that is listed after it.
CGModel::CGModel(const VQRootBD* diagram) : diagram_(diagram), cppConfig_(diagram) {
  for (const VQBlock* inport : diagram->getCompBd()->getCompRoot()->inportBlocks())
    externalInputs_.emplace_back(inport);

#define VQ_MODEL_PART(space, classKey, Class, getter) getter##_ = makeModelPart<::space::Class>(this);
#include "cgmodel/CGModelParts.def"
#undef VQ_MODEL_PART

  // The coder data groups that each Model block's referenced model keeps, as the model file declares them, and the
  // subsystems whose code cannot be run apart from the model.
  const auto& referencedModels = coderGroupDefinitions().referencedModels;
  for (VQBlock* block : diagram->getCompBd()->allBlocks()) {
    if (const SubsystemBlock* subsystem = block->asSubsystem(); subsystem && subsystem->isUnverifiableApart())
      getModelVarToFunctionMap_->markUnverifiable(QIDServiceVQ::getQIDFullString(subsystem));
    if (block->getBlockType() != VQ_MODELREF_BLOCK || block->getGrVirtualBlock())
      continue;
    const std::string& modelName = mdlref::GetModelRefName(block);
    // A referenced model with no declared groups adds nothing. Two Model blocks that name the same
    // model are each added, with the same definitions.
    if (const auto found = referencedModels.find(modelName); found != referencedModels.end())
      getChildCoderGroupManager_->addModelBlock(block, modelName, found->second);
  }
}

// Defined here because the header only declares System and other owned types, and unique_ptr needs
// the complete type to delete its object.
CGModel::~CGModel() = default;

const std::string& CGModel::getModelName() const {
  return diagram_->getName();
}

bool CGModel::getIsKVTTarget() const {
  return diagram_->getIsKVTTarget();
}

bool CGModel::getIsModelReferenceTarget() const {
  return diagram_->isModelReferenceTarget();
}

bool CGModel::isModelRefSimTarget() const {
  return diagram_->getMdlRefTgtType() == MdlRefTgtType::Simulation;
}

bool CGModel::getIsHostBasedSimulationTarget() const {
  return isModelRefSimTarget() || diagram_->getRapidAcceleratorIsActive() ||
         diagram_->getCompBd()->compileSupportsAcceleration();
}

// The first case that applies decides. A referenced model that allows one instance gives false
// whatever the multi-instance setting says, since that setting is read only for a model that is
// not a reference target.
bool CGModel::isMultiInstanceModel() const {
  if (diagram_->getIsCPPClassGenMode())
    return true;
  if (diagram_->isModelReferenceTarget())
    return diagram_->getModelReferenceNumInstancesAllowed() != 1;
  return diagram_->getZVBMultiInstanceKVTCode();
}

bool CGModel::generatingSharedFunctions() const {
  return diagram_->getCompBd()->generatingSharedFunctions();
}

ZVBCG::ZVBCGVarGroup* CGModel::getVarGroupForCoderGroup(const CoderDataGroup* group) const {
  const auto found = coderGroupVarGroups_.find(group);
  return found == coderGroupVarGroups_.end() ? nullptr : found->second;
}

void CGModel::setVarGroupForCoderGroup(const CoderDataGroup* group, ZVBCG::ZVBCGVarGroup* varGroup) {
  coderGroupVarGroups_[group] = varGroup;
}

// The result is a reference, so a block without variables gets one shared empty vector that
// outlives the call.
const std::vector<CG::Var*>& CGModel::getModelBlockVars(const VQBlock* block) const {
  static const std::vector<CG::Var*> none;
  const auto found = modelBlockVars_.find(block);
  return found == modelBlockVars_.end() ? none : found->second;
}

std::string CGModel::getLangFileExt() const {
  return diagram_->getTargetLang() == TargetLang::C ? "c" : "cpp";
}

std::string CGModel::getKBFunctionBlockFcnName(const VQBlock* block) const {
  return block->getKBFunctionName();
}

// Besides the comment marks, the list breaks up the trigraph for a backslash, which at the end of
// a line would join the next line to the comment. Its search text is written with an escape so
// that it is not read as a trigraph itself.
const StringMap& CGModel::getStringMap() {
  // Names are rewritten between two slashes, so each pair keeps a slash at the end where its search text has one.
  static const StringMap map{{"\n", " "}, {"/*", "/+"}, {"*/", "+/"}, {"?\?/", "?_/"}, {"\r", " "}};
  return map;
}

// The two vectors run in parallel: an index names the same system in both, so they must grow
// together.
void CGModel::addCompiledSystem(std::unique_ptr<CGModelMF0::CompiledSystem> system, VQSystem engineSystem) {
  compiledSystems_.push_back(std::move(system));
  engineSystems_.push_back(std::move(engineSystem));
}

CGModelMF0::CompiledSystem* CGModel::getCompiledSystem(int index) const {
  return isIndexOf(compiledSystems_, index) ? compiledSystems_[index].get() : nullptr;
}

void CGModel::addModelEntryFunctions(std::unique_ptr<CGModelMF0::ModelEntryFunctions> function) {
  entryFunctions_.push_back(std::move(function));
}

// The order in which elements are gathered is the order of the text. Parts that have not been set
// are null, and are skipped when the text is put together.
std::string CGModel::printPersistentModel() const {
  std::vector<const CGModelMF0::Element*> elements{getCompiledModel(), getDataTypes(), getUnits()};
  for (const auto& system : compiledSystems_)
    elements.push_back(system.get());
  for (const auto& function : entryFunctions_)
    elements.push_back(function.get());
  elements.insert(elements.end(), {getFunctionPrototype(), getPGTContext()});

  std::string text;
  for (const CGModelMF0::Element* element : elements)
    if (element)
      text += element->toString();
  return text;
}

// The pointer stays good as the set grows, since std::set does not move its nodes. Looking up by
// view first means that a repeated text builds no new string.
const std::u16string* CGModel::shareText(std::u16string_view text) {
  const auto found = sharedTexts_.find(text);
  return &*(found != sharedTexts_.end() ? found : sharedTexts_.emplace(text).first);
}

void CGModel::serializeModel() const {
  vq::outputFiles().write(getModelName() + ".cgmodel.txt", printPersistentModel());
}

void CGModel::addSystem(std::unique_ptr<System> system) {
  systems_.push_back(std::move(system));
}

// Keeps the identifier, not the system, and a later call with the same function name replaces the
// earlier entry.
void CGModel::addFunctionForSystem(const std::string& function, const System& system) {
  systemsByFunction_[function] = system.getIdentifier();
}

std::unique_ptr<RateTransitionBlock> CGModel::createRateTransitionBlock(const VQBlock* block,
                                                                        bool isSynthesized) const {
  VQ_ASSERT_MSG(rateTransitionFactory_, "no rate-transition factory is installed");
  return rateTransitionFactory_(block, isSynthesized);
}

int CGModel::addAccessMethod(std::unique_ptr<AccessMethod> method) {
  accessMethods_.push_back(std::move(method));
  return vq::count(accessMethods_) - 1;
}

// Searches in the order of adding, so of two methods with the same name the first is found.
int CGModel::getAccessMethodIdx(std::string_view name) const {
  const auto found = std::ranges::find_if(accessMethods_, [&](const auto& method) { return method->name == name; });
  return found == accessMethods_.end() ? -1 : static_cast<int>(found - accessMethods_.begin());
}

const AccessMethod* CGModel::getAccessMethod(int index) const {
  return isIndexOf(accessMethods_, index) ? accessMethods_[index].get() : nullptr;
}

// When the key is taken, try_emplace leaves the new section in the parameter, and it is destroyed
// with it.
void CGModel::addMemorySection(std::unique_ptr<MemorySection> section, const std::string& key) {
  memorySections_.try_emplace(key, std::move(section));
}

const MemorySection* CGModel::getMemorySection(const std::string& key) const {
  const auto found = memorySections_.find(key);
  return found == memorySections_.end() ? nullptr : found->second.get();
}

ExternalInput* CGModel::getExternalInput(int index) const {
  return isIndexOf(externalInputs_, index) ? &externalInputs_[index] : nullptr;
}

// A changed work-vector record can shift the positions that getDMRDworkIndex has cached, so they
// are dropped here and counted again on the next request.
void CGModel::setRecord(RecordTable table, int index, std::unique_ptr<DataInterfaceRecord> record) {
  storeAt(records_[static_cast<int>(table)], index, std::move(record));
  if (table == RecordTable::DWork)
    describedDWorkPositions_ = {};
}

DataInterfaceRecord* CGModel::getRecord(RecordTable table, std::int64_t index) const {
  return isIndexOf(getRecords(table), index) ? getRecords(table)[index].get() : nullptr;
}

void CGModel::setExternalInputDataInterface(int index, ZVB_CORE::DataInterfacePtr dataInterface) {
  setRecord(RecordTable::ExternalInput, index, std::make_unique<RootPortRecord>(std::move(dataInterface)));
}

void CGModel::setExternalOutputDataInterface(int index, ZVB_CORE::DataInterfacePtr dataInterface) {
  setRecord(RecordTable::ExternalOutput, index, std::make_unique<RootPortRecord>(std::move(dataInterface)));
}

// Numbers the records that have a data interface, skipping the rest: if slots 0 and 2 are
// described and slot 1 is null, index 2 gives position 1, and index 1 fails the assertion. The
// numbering is made on the first call and kept until setRecord clears it.
int CGModel::getDMRDworkIndex(int recordIndex) const {
  if (describedDWorkPositions_.empty()) {
    const auto& dworks = getRecords(RecordTable::DWork);
    for (int index = 0; index < vq::count(dworks); ++index)
      if (dworks[index] && dworks[index]->getDataInterface())
        describedDWorkPositions_.emplace(index, vq::count(describedDWorkPositions_));
  }
  const auto found = describedDWorkPositions_.find(recordIndex);
  VQ_ASSERT_MSG(found != describedDWorkPositions_.end(), "found != fDWorkIndexMap.end()");
  return found->second;
}

void CGModel::setModelParameter(int index, ModelParameterPtr parameter) {
  storeAt(modelParameters_, index, std::move(parameter));
}

ModelParameterPtr CGModel::getModelParameter(int index) const {
  return isIndexOf(modelParameters_, index) ? modelParameters_[index] : nullptr;
}

void CGModel::linkParameterDataInterface(const vqAggParamTableEl* element, ZVB_CORE::DataInterfacePtr dataInterface) {
  // The model parameter of the element may have been made before the descriptor described it. One that has a
  // description keeps it, as a lookup table may have bound it to its own.
  if (const ModelParameterPtr parameter = getModelParameter(element->index);
      parameter && !parameter->getDataInterface())
    parameter->setDataInterface(dataInterface);
  // The move comes last because the parameter above may first need a copy. A new link replaces the
  // element's earlier one.
  parameterInterfaces_[element] = std::move(dataInterface);
}

ZVB_CORE::DataInterfacePtr CGModel::getParameterDataInterface(const vqAggParamTableEl* element) const {
  const auto found = parameterInterfaces_.find(element);
  return found != parameterInterfaces_.end() ? found->second : nullptr;
}

// The keys are the addresses of the elements, so call this while the table still holds them in
// place. Only the map is cleared: a model parameter that was given a description keeps it.
void CGModel::unlinkParameterDataInterfaces(const vqAggParamTable& table) {
  for (const vqAggParamTableEl& element : table.table)
    parameterInterfaces_.erase(&element);
}

} // namespace VQCG
