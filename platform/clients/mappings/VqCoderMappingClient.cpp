#include "clients/mappings/VqCoderMappingClient.h"

#include "clients/dictionary/CoderDictionary.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "support/BuildEnvironment.h"
#include "support/EnumNames.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>

namespace {

using CodeSpecifications::FunctionMappingType;

struct InstalledCoderMappingClient {
  std::unique_ptr<VqCoderMappingClient> client;
};

const mapping::EntryPoint* findEntryPoint(const mapping::FunctionMappings* mappings, FunctionMappingType kind,
                                          std::string_view id) {
  if (mappings)
    for (const mapping::EntryPoint& entry : mappings->entryPoints)
      if (entry.kind == kind && entry.id == id)
        return &entry;
  return nullptr;
}

} // namespace

const std::vector<CodeSpecifications::ArgSpec>& VqFunctionMappingClient::GetArgs() const {
  static const std::vector<ArgSpec> none;
  return isActive() ? functionMappings()->stepArguments : none;
}

const CodeSpecifications::ArgSpec* VqFunctionMappingClient::GetArgSpec(CodeSpecifications::ArgObjectType objectType,
                                                                       int portNum) const {
  if (!isActive())
    return nullptr;
  const auto& positions = functionMappings()->argumentByPort;
  const auto found = positions.find({objectType, portNum});
  return found == positions.end() ? nullptr : &GetArgs()[found->second];
}

std::string VqFunctionMappingClient::getFunctionNamingRule(FunctionMappingType kind, std::string_view id) const {
  const mapping::EntryPoint* entry = findEntryPoint(functionMappings(), kind, id);
  return entry ? entry->namingRule : "";
}

const mapping::BlockFunction* VqFunctionMappingClient::getBlockFunction(const VQBlock* block) const {
  if (!isActive())
    return nullptr;
  const auto& positions = functionMappings()->functionByBlock;
  const auto found = positions.find(block);
  return found == positions.end() ? nullptr : &functionMappings()->functions[found->second];
}

VqFunctionMappingClient::DerivedArguments
VqFunctionMappingClient::getDerivedCodeInputOutputArguments(const VQBlock* block,
                                                            const vq::fcncall::CompVequorFunction& function) const {
  const mapping::BlockFunction* mapped = getBlockFunction(block);
  if (mapped && (!mapped->inputArguments.empty() || !mapped->outputArguments.empty()))
    return {.inputs = mapped->inputArguments, .outputs = mapped->outputArguments};
  return {.inputs = function.getVQArginNames(), .outputs = function.getVQArgoutNames()};
}

std::string VqFunctionMappingClient::getCoderMappingHeaderFile(const VQBlock* block) const {
  const mapping::BlockFunction* function = getBlockFunction(block);
  return function ? function->headerFile : "";
}

std::string VqFunctionMappingClient::getCoderMappingSourceFile(const VQBlock* block) const {
  const mapping::BlockFunction* function = getBlockFunction(block);
  return function ? function->sourceFile : "";
}

void VqFunctionMappingClient::populateCImplementations() {
  if (isActive())
    functionMappings()->index();
}

VqCoderMappingClient* VqCoderMappingClient::getInstance() {
  return vq::buildService<InstalledCoderMappingClient>().client.get();
}

void VqCoderMappingClient::setInstance(std::unique_ptr<VqCoderMappingClient> client) {
  vq::buildService<InstalledCoderMappingClient>().client = std::move(client);
}

VqCoderMappingClient* VqCoderMappingClient::getValidCMappingClient() {
  VqCoderMappingClient* client = getInstance();
  return client && client->isActive() ? client : nullptr;
}

bool VqCoderMappingClient::doesCMappingExistForEntryPointFcns() const {
  return isActive() && (!cMapping()->entryPoints.empty() || FPCStepFcnHasArgSpecs());
}

const mapping::DataMappings& VqCoderMappingClient::data() const {
  static const mapping::DataMappings none;
  return isActive() ? *cMapping() : none;
}

std::string VqCoderMappingClient::getGroupNameFromUuid(std::string_view uuid) const {
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  if (!isActive() || !dictionary)
    return {};
  const tavrencat::CoderDataReference entry = dictionary->findEntryByUUID(uuid);
  return entry.isNull() ? "" : entry->name;
}

const ElementMapping& VqCoderMappingClient::getModelLevelSettings(ModelElementType type) const {
  return data().defaults[type];
}

const ElementMapping& VqCoderMappingClient::getSignalMapping(const VQBlock* block, int port) const {
  return data().signals[{block, port}];
}

const ElementMapping& VqCoderMappingClient::getStateMapping(const VQBlock* block, int dwork) const {
  return data().states[{block, dwork}];
}

const ElementMapping& VqCoderMappingClient::getDataStoreMapping(const VQBlock* block) const {
  return data().dataStores[block];
}

const ElementMapping& VqCoderMappingClient::getSynthesizedLocalDataStoreMapping(const std::string& variable) const {
  return data().synthesizedDataStores[variable];
}

const ElementMapping& VqCoderMappingClient::getParameterMapping(const std::string& parameter) const {
  return data().parameters[parameter];
}

const ElementMapping& VqCoderMappingClient::getBaseWorkspaceVariableMapping(std::string_view name) const {
  return data().baseWorkspaceVariables[std::string(name)];
}

std::string VqCoderMappingClient::getFunctionDefaultsNamingRule(ModelElementType type) const {
  return getModelLevelSettings(type).namingRule;
}

std::string VqCoderMappingClient::getSharedUtilityRuleString() const {
  const std::string rule = getFunctionDefaultsNamingRule(ModelElementType::SharedUtilityFunctions);
  return rule.empty() && isActive() ? "$N$C" : rule;
}

const tavrencat::MemorySectionEntry* VqCoderMappingClient::getDefaultsMemorySection(ModelElementType type) const {
  const auto* dictionary = tavrencat::VqCoderDataClient::getInstance();
  const std::optional<std::string>& uuid = getModelLevelSettings(type).memorySection;
  return dictionary && uuid ? dictionary->findMemorySectionByUUID(*uuid) : nullptr;
}

std::string VqCoderMappingClient::getFunctionInternalData(int task, bool isExportedFunction) const {
  const auto kind = isExportedFunction ? FunctionMappingType::Exported : FunctionMappingType::Step;
  const mapping::EntryPoint* entry = findEntryPoint(cMapping(), kind, std::to_string(task));
  return entry ? entry->internalData : "";
}

void VqCoderMappingClient::setRegisteredFunctionName(std::string label, std::string task, std::string name) {
  if (isActive())
    cMapping()->registeredNames[{std::move(label), std::move(task)}] = std::move(name);
}

VqCppMappingClient* VqCppMappingClient::getInstance() {
  return &vq::buildService<VqCppMappingClient>();
}

const mapping::CppMapping& VqCppMappingClient::getClassSettings() const {
  static const mapping::CppMapping defaults;
  return isActive() ? *mapping::modelMappings().cpp : defaults;
}

mapping::MemberAccess VqCppMappingClient::getPortAccess(const VQRootBD* model, bool isInport) const {
  if (isActive())
    return isInport ? getClassSettings().inports : getClassSettings().outports;
  constexpr std::string_view kMethods[] = {
      "None", "Auto", "Method", "Inlined method", "Structure-based method", "Inlined structure-based method"};
  return {.method = std::string(kMethods[static_cast<int>(model->getClassPortAccess())]), .visibility = "public"};
}

std::string VqCppMappingClient::getClassName(const VQRootBD* model) const {
  const std::string& name = getClassSettings().className;
  return name.empty() ? model->getName() : name;
}

std::string VqCppMappingClient::getFunctionName(std::string_view label, std::string_view task) const {
  const std::optional<FunctionMappingType> kind = vq::enumFromName<FunctionMappingType>(label);
  const std::string name = kind ? getFunctionNamingRule(*kind, task) : "";
  return name.empty() ? boost::to_lower_copy(std::string(label), std::locale::classic()) + std::string(task) : name;
}

bool VqCppMappingClient::isStructAccessedThroughFunctions(std::string_view typeName) const {
  return std::ranges::count(getClassSettings().accessFunctionStructs, typeName) > 0;
}

bool VqCppMappingClient::isTraditionalCppSafeEnum(std::string_view typeName) const {
  return std::ranges::count(getClassSettings().safeEnums, typeName) > 0;
}

std::vector<CodeSpecifications::ArgSpec> VqCppMappingClient::getPortSpecs(const VQRootBD* root) const {
  using CodeSpecifications::ArgObjectType;
  if (FPCStepFcnHasArgSpecs())
    return GetArgs();

  std::vector<ArgSpec> specs;
  for (const VQBlock* block : root->getCompBd()->allBlocks()) {
    if (!IS_ROOT_INPORT_BLOCK(block) && !IS_ROOT_OUTPORT_BLOCK(block))
      continue;
    std::string name = block->getName();
    std::ranges::replace_if(
        name, [](unsigned char c) { return !std::isalnum(c); }, '_');
    specs.push_back({.objectType = IS_ROOT_INPORT_BLOCK(block) ? ArgObjectType::Inport : ArgObjectType::Outport,
                     .portNum = block->getPortIndex(),
                     .normalizedPortName = std::move(name)});
  }
  std::ranges::sort(specs, {}, [](const ArgSpec& spec) { return std::pair(spec.objectType, spec.portNum); });
  return specs;
}
