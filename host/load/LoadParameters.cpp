// Reads the model's `workspace` and each block's `parameters`.
//
// Both have the keys of a value (see ParameterValues.h), and those of DataAttribs.def and Param.def. Beyond these:
//
//   a variable      Variable.def; "object", a parameter, lookup-table or breakpoint object; "identity";
//                   "choices", [{"condition": …, "value": …}], with "activation"; "neededBy", another variable
//   a parameter     "variable" or "expression"; "iterations", its value in each pass of a For Each subsystem;
//                   "dialogIndex"; "dialogOnly", for one without a run-time value; "dialogParameters", the dialog
//                   indices of those that its run-time value is computed from; "identity"
//   a subsystem's   are those of its mask; "partitioned" marks one that a For Each subsystem slices
//
// `parameters` is an object by name, or, to choose their order, a list of objects with a "name" and of nulls.

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/PointerPool.h"
#include "engine/parameters/VariantVariable.h"
#include "engine/parameters/Workspace.h"
#include "engine/types/DataValues.h"
#include "load/LoadSteps.h"
#include "load/ParameterLinks.h"
#include "load/ParameterValues.h"
#include "numeric/DataObject.h"
#include "records/NumberText.h"
#include "support/Strings.h"
#include "symbolic/SymbolicDims.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace host {
namespace {

bool flagOf(const Node& description, std::string_view key) {
  const std::optional<Node> flag = description.find(key);
  return flag && flag->asBool();
}

void checkParameterName(const Node& node, std::string_view name) {
  if (name.empty() || !std::ranges::all_of(name, [](char c) { return vq::isIdentifierChar(c); }))
    node.fail("the name of a parameter or variable is made of letters, digits and underscores");
}

void setParameterValue(Reader& reader, const Node& description, vqParam& parameter, std::string name, VqArray value) {
  if (const std::optional<Node> node = description.find("symbolicDims"))
    value.symbolicDimsId = readSymbolicValueDims(reader, *node, value.dims);
  VqPrmDataAttribs& attribs = *parameter.getPrmDataAttribs();
  attribs.outputAsMatrix =
      value.getNumDimensions() > 1 && !DtIsEnumType(reader.model().getDataTypeTable(), value.dataTypeId);
  attribs.name = std::move(name);
  attribs.value = std::move(value);
}

/// The number that an element of a value holds, where its type has numbers.
std::optional<double> elementNumber(const DataTypeTable* types, const VqArray& value, std::int64_t index) {
  if (!DtGetDataTypeProperties(types, value.dataTypeId))
    return std::nullopt;
  const std::int64_t partSize = DtGetDataTypeSize(types, value.dataTypeId);
  const std::int64_t offset = index * partSize * (value.isComplex ? 2 : 1);
  if (value.isComplex && DtReadNumber(types, value.dataTypeId, value.bytes.data() + offset + partSize) != 0)
    return std::nullopt;
  return DtReadNumber(types, value.dataTypeId, value.bytes.data() + offset);
}

/// A value given as dimension expressions names only the model's dimension symbols, and states the value twice: under
/// the symbols' values the expressions are its elements. The expressions are tried apart from the model's table, whose
/// entries they would otherwise join.
void checkSymbolicValue(const Reader& reader, const Node& description, const vqParam& parameter) {
  const std::optional<Node> expressions = description.find("symbolicValue");
  if (!expressions)
    return;
  VQTypeSys::SymbolicDimsTable symbols;
  for (const auto& [name, value] : reader.model().getSymbolicDimsTable()->getSymbolValues())
    symbols.defineSymbol(name, value);
  const VqArray& value = parameter.getPrmDataAttribs()->value;
  const std::vector<Node> elements = expressions->elements();
  if (vq::count(elements) != value.getNumElements())
    expressions->fail(
        fmt::format("the expressions give {} elements, but the value has {}", elements.size(), value.getNumElements()));
  const DataTypeTable* types = reader.model().getDataTypeTable();
  for (std::size_t index = 0; index < elements.size(); ++index) {
    const Node& expression = elements[index];
    const std::optional<int> id = symbols.registerSymbolicDims({std::string(expression.asString())});
    if (!id)
      expression.fail(
          fmt::format("{} is no expression of the model's dimension symbols", quote(expression.asString())));
    const std::int64_t size = symbols.getSymbolicDims(*id).getNumericSize();
    const std::optional<double> number = elementNumber(types, value, static_cast<std::int64_t>(index));
    if (!number)
      expression.fail(fmt::format("element {} of the value is no real number that {} could give", index,
                                  quote(expression.asString())));
    if (*number != static_cast<double>(size))
      expression.fail(fmt::format("{} is {} under the model's dimension symbols, but element {} of the value is {}",
                                  quote(expression.asString()), size, index, *number));
  }
}

/// What keeps a bus from being the one that the compile made of a structure: other elements, by name and in their
/// order, or an element that is a structure in one and not in the other; in the structures that the two hold too. Empty
/// where nothing does.
std::string findBusMismatch(const VQTypeSys::DataTypeTable& types, const VQTypeSys::DataType& bus,
                            const VQTypeSys::DataType& structure, std::string_view held = "the value's structure") {
  if (!std::ranges::equal(bus.elements, structure.elements, {}, &VQTypeSys::StructElement::name,
                          &VQTypeSys::StructElement::name))
    return fmt::format("the bus {} has other elements than {} {}", quote(bus.name), held, quote(structure.name));
  for (std::size_t i = 0; i < bus.elements.size(); ++i) {
    const VQTypeSys::DataType& busElement = types.getDataTypeAliasedThruTo(bus.elements[i].type);
    const VQTypeSys::DataType& structureElement = types.getDataTypeAliasedThruTo(structure.elements[i].type);
    if (&busElement == &structureElement)
      continue;
    if (busElement.isStruct() != structureElement.isStruct())
      return fmt::format("the element {} of the bus {} is {}, but that of {} {} is {}", quote(bus.elements[i].name),
                         quote(bus.name), busElement.isStruct() ? "a bus" : "no bus", held, quote(structure.name),
                         structureElement.isStruct() ? "a structure" : "no structure");
    if (busElement.isStruct())
      if (std::string mismatch = findBusMismatch(types, busElement, structureElement, "the structure");
          !mismatch.empty())
        return mismatch;
  }
  return {};
}

/// The `busType` of a parameter is the bus that the compile made of its structure: a bus with the structure's elements,
/// by name and in their order, and of the structures among them the buses that it made of those.
void checkBusType(const Reader& reader, const Node& description, const vqParam& parameter) {
  const std::optional<NamedDType>& busType = parameter.getPrmDataAttribs()->busType;
  if (!busType)
    return;
  const VQTypeSys::DataTypeTable& types = *reader.model().getDataTypeTable();
  const VQTypeSys::DataType& bus = types.getDataTypeAliasedThruTo(*busType);
  const VQTypeSys::DataType& structure = types.getDataTypeAliasedThruTo(gsp_dataTypeId(&parameter));
  const Node node = description.at("busType");
  if (!bus.isBus)
    node.fail("expected the name of a bus");
  if (!structure.isStruct())
    node.fail(fmt::format("the value is of the type {}, which is no structure that the compile could make a bus of",
                          quote(structure.name)));
  if (const std::string mismatch = findBusMismatch(types, bus, structure); !mismatch.empty())
    node.fail(mismatch);
}

/// Of the blocks, only these hold a run-time value as an array; every other one holds it as raw data. A constant
/// source may too: the description of a port that it feeds states such a value whole as a literal.
bool holdsRunTimeArrays(const VQBlock& block) {
  const InternalBlockTypeEnum type = block.getBlockType();
  return type == VQ_OPAQUE_BLOCK || type == VQ_B_FUNCTION_BLOCK || type == VQ_FROM_WORKSPACE_BLOCK ||
         type == VQ_CONSTANT_BLOCK;
}

/// An enumerated value that is no run-time parameter is always held as an array, like one that asks for it; a
/// run-time one never is, and nor is any run-time value of a block that holds them as raw data.
void chooseDataFormat(const Node& description, vqParam& parameter) {
  VqPrmDataAttribs& attribs = *parameter.getPrmDataAttribs();
  const bool isEnum = DtIsEnumType(gsp_DataTypeTableInternal(&parameter), attribs.getDataTypeId());
  if (isEnum && attribs.outputAsMatrix)
    description.fail("an enumerated value cannot be written as a matrix");
  const bool isRunTime = parameter.getParamType() == RUN_TIME_PARAM;
  // The dialog parameter of a block's run-time value shares that value's description, whose key speaks of the value.
  const VQBlock* owner = gsp_vqBlockOwner(&parameter);
  const bool describesRunTimeValue =
      isRunTime || (owner && !owner->asSubsystem() && !flagOf(description, "dialogOnly"));
  if (const std::optional<Node> given = description.find("asArray"); given && isEnum) {
    if (!describesRunTimeValue && !given->asBool())
      given->fail("an enumerated value that is no run-time parameter is always held as an array");
    // The record takes the literals of a run-time value from its dialog parameter, which holds them as an array.
    if (describesRunTimeValue && given->asBool())
      given->fail("an enumerated run-time parameter is held as raw data; its dialog parameter holds the array");
  } else if (given && given->asBool() && describesRunTimeValue && !holdsRunTimeArrays(*owner)) {
    given->fail(fmt::format("the run-time parameters of a block of the type {} are held as raw data; only an "
                            "Opaque, B-Function, FromWorkspace or Constant block holds one as an array",
                            quote(owner->getBlockTypeName())));
  }
  if (isEnum ? !isRunTime : flagOf(description, "asArray"))
    attribs.setArray(vqPackVequorDataIntoAnKrArray(gsp_blockDiagram(&parameter), attribs.value));
}

void addIdentity(Reader& reader, const Node& description, vqid::Block& owner, const std::string& name,
                 vqid::AbstractParameter identity) {
  readIfPresent(reader, description, "identity", identity);
  if (const std::optional<Node> given = description.find("identity"))
    checkIdentifier(*given, "explicitIdentifier");
  owner.setParameter(name, std::move(identity));
}

// Variables.

void loadVariableObject(Reader& reader, const Node& description, VqVariable& variable) {
  readIfPresent(reader, description, "object", variable.object);
  const bool hasStorageClass = variable.getStorageClass() != ssZVBStorageType::Auto;
  if (!variable.object && hasStorageClass)
    variable.object = krCreateObjectArray(std::make_shared<VqParam>());

  vqParam& parameter = *variable.parameter;
  parameter.setStorageClass(variable.getStorageClass());
  if (VqBaseObject* object = vqGetBaseObjectFromKrArray(variable.object.get()))
    object->setBoundObjectName(variable.getName());
  if (const VqDataObject* object = vqGetDataObjectFromKrArray(variable.object.get())) {
    if (hasStorageClass)
      object->getZVBInfo().setProperty("StorageClass",
                                       krCreateString(SigZVBStorageIdToStorageName(variable.getStorageClass())));
    parameter.setStorageClass(object->getZVBInfo().getFilteredStorageClass());
  }
  if (variable.isVequorParameter())
    parameter.setParamObject(variable.object);
}

/// The storage that a variable asks for is the storage setting of its identity, unless the identity names another.
vqid::StorageSetting storageSettingOf(const VqVariable& variable) {
  vqid::StorageSetting setting;
  switch (const ssZVBStorageType storageClass = variable.parameter->getStorageClass()) {
  case ssZVBStorageType::Auto: break;
  case ssZVBStorageType::ModelDefault: setting.name = "Model default"; break;
  case ssZVBStorageType::Custom:
    if (const VqDataObject* object = vqGetDataObjectFromKrArray(variable.object.get()))
      if (std::string name = object->getZVBInfo().getCustomStorageClass(); !name.empty())
        setting.name = std::move(name);
    break;
  default: setting.name = SigZVBStorageIdToStorageName(storageClass);
  }
  return setting;
}

void loadVariantChoices(Reader& reader, const Node& description, vqParam& parameter) {
  auto variant = std::make_unique<VqVariantVariable>();
  readIfPresent(reader, description, "activation", variant->activationTime);
  variant->specification = parameter.getParamObject();
  for (const Node& node : description.elementsOf("choices")) {
    readFacts(reader, node, {"condition", "value"});
    auto& choice = *variant->choices.emplace_back(std::make_shared<variantparameter::VqVariantVariableValue>());
    readIfPresent(reader, node, "condition", choice.condition);
    choice.value = readValueLike(reader, node.at("value"), parameter.getPrmDataAttribs()->value);
    // The choices of a value held as an array are held so too.
    if (parameter.getPrmDataAttribs()->getArray())
      choice.array = vqPackVequorDataIntoAnKrArray(gsp_blockDiagram(&parameter), choice.value);
  }
  if (!variant->choices.empty())
    parameter.setVariantVariable(std::move(variant));
}

void loadVariable(Reader& reader, const Node& description) {
  VQRootBD& model = reader.model();
  const std::string name(description.key());
  checkParameterName(description, name);

  VqVariable& variable = model.parameters.workspace->addVariable(name, &model);
  vqParam& parameter = *model.parameters.wsParams.emplace_back(std::make_unique<vqParam>(WS_PARAM, &model, nullptr));
  parameter.setVariable(&variable);
  variable.parameter = &parameter;

  setParameterValue(reader, description, parameter, name, readValue(reader, description));
  variable.value = parameter.getPrmDataAttribs()->value;
  readFacts(reader, description,
            {"value", "imag", "type", "dims", "symbolicDims", "asArray", "object", "identity", "choices", "activation",
             "neededBy"},
            variable, parameter, *parameter.getPrmDataAttribs());
  checkRange(description);
  checkBusType(reader, description, parameter);
  checkSymbolicValue(reader, description, parameter);
  if (variable.getWorkspaceKind() == VqWorkspaceKind::Mask)
    description.at("workspace").fail("the variables of a mask are the parameters of its subsystem");
  if (const std::optional<Node> group = description.find("autosarPerInstanceGroup")) {
    if (!variable.isModelArg())
      group->fail("only a model argument becomes a per-instance parameter");
    if (variable.getPromotedPerInstanceGroup().empty())
      group->fail("expected the name of a coder data group");
    // Only the AUTOSAR tools make one, and outside an AUTOSAR build nothing reads the group.
    if (!model.getCompBd()->UsesAutosar() &&
        !(model.getZVBAutosarCtrl() && model.getMdlRefTgtType() == MdlRefTgtType::Code))
      group->fail("only an AUTOSAR component (\"autosar\") has per-instance parameters");
  }
  chooseDataFormat(description, parameter);
  loadVariableObject(reader, description, variable);
  loadVariantChoices(reader, description, parameter);

  if (!parameter.getIsGlobal()) {
    vqid::AbstractParameter identity{.qualifiedIdentifier = model.getName() + "#var:" + name,
                                     .hasSystem = true,
                                     .isPlainVariable = !variable.object,
                                     .isArgument = variable.isModelArg()};
    if (vqid::StorageSetting setting = storageSettingOf(variable); setting.name != vqid::StorageSetting().name)
      identity.setStorageSetting(std::move(setting));
    addIdentity(reader, description, model.parameters.identity, name, std::move(identity));
  }
  if (variable.isModelArg() && model.isModelReferenceTarget() && gbd_PrmTuningMode(&model) != PrmTuningMode::DialogOnly)
    addModelArgument(model, variable);
}

/// The code needs some variables that no block names.
void addReferenceWithoutBlock(Reader& reader, const Node& description) {
  const VqWorkspace& workspace = *reader.model().parameters.workspace;
  vqParam& parameter = *workspace.findVariable(description.key())->parameter;
  const std::optional<Node> neededBy = description.find("neededBy");
  const VqVariable* other = neededBy ? workspace.findVariable(neededBy->asString()) : nullptr;
  if (neededBy && !other)
    neededBy->fail("there is no such variable");

  const bool isControl = gsp_isVariantControl(&parameter) || parameter.getIsVariantControlParamInDimensionsExpr();
  if (parameter.getWSPbRefList().empty() && (other || isControl))
    parameter.changeWSPbRefList().push_back(
        {.kind = vqParamRefNode::Kind::NoBlock, .param = other ? other->parameter : &parameter});
}

// Block parameters.

std::unique_ptr<AST> readExpression(const Node& description, const VQBlock& block) {
  const std::optional<Node> variable = description.find("variable");
  const std::optional<Node> source = variable ? variable : description.find("expression");
  if (!source)
    return nullptr;
  std::optional<AST> expression =
      variable ? AST{.text = std::string(source->asString())} : parseParameterExpression(source->asString());
  if (!expression)
    source->fail(
        fmt::format("expected names and numbers joined by + - * /, with fields and subscripts, at most {} levels deep",
                    kMaxExpressionDepth));
  resolveNames(*source, block, *expression);
  return std::make_unique<AST>(std::move(*expression));
}

/// The value of a variable, or of a field of one; nothing for an expression that would have to be computed.
std::optional<VqArray> lookUpValue(const DataTypeTable* types, const AST& node,
                                   std::optional<PointerField>& pointerField) {
  if (gast_TermIsID(&node))
    return node.variable->value;
  const std::optional<VqArray> structure =
      node.op == AST::Op::Field ? lookUpValue(types, node.children.front(), pointerField) : std::nullopt;
  if (!structure || structure->getNumElements() != 1)
    return std::nullopt;
  const auto& fields = types->getDataTypeAliasedThruTo(structure->dataTypeId).elements;
  const auto field = std::ranges::find(fields, node.text, &VQTypeSys::StructElement::name);
  if (field == fields.end())
    return std::nullopt;

  const std::byte* data = structure->bytes.data() + field->offset;
  if (!DtIsPointerType(types, field->type))
    return VqArray{field->type, field->complex, field->dims, field->symbolicDimsId, {data, data + field->size}};
  pointerField = {static_cast<int>(field - fields.begin()), field->type};
  std::memcpy(&pointerField->storage, data, sizeof pointerField->storage);
  const VqArray* pointee = vqpointerutil::PointerPool::GetPool().find(data);
  return pointee ? std::optional(*pointee) : std::nullopt;
}

/// Reads what the evaluated dialog parameter and the run-time parameter have in common.
void readBlockParameter(Reader& reader, const Node& description, const std::string& name, const AST* expression,
                        vqParam& parameter) {
  VqPrmDataAttribs& attribs = *parameter.getPrmDataAttribs();
  std::optional<VqArray> value;
  if (expression && !description.find("value")) {
    std::optional<PointerField> pointerField;
    value = lookUpValue(reader.model().getDataTypeTable(), *expression, pointerField);
    if (pointerField)
      attribs.setPointerField(pointerField);
    if (!value)
      description.fail("an expression that is more than a variable or a field of one needs its \"value\"");
    if (const std::optional<Node> type = description.find("type"))
      value = convertValue(reader, *type, *value);
  }
  setParameterValue(reader, description, parameter, name, value ? *value : readValue(reader, description));
  readFacts(reader, description,
            {"name", "value", "imag", "type", "dims", "symbolicDims", "asArray", "variable", "expression", "iterations",
             "dialogIndex", "dialogOnly", "dialogParameters", "partitioned", "identity"},
            parameter, attribs);
  checkRange(description);
  checkBusType(reader, description, parameter);
  checkSymbolicValue(reader, description, parameter);
  chooseDataFormat(description, parameter);
}

void addMaskVariable(const Node& description, VQBlock& subsystem, const vqParam& dialog) {
  VQRootBD& model = *subsystem.getGrBlockDiagram();
  VqVariable& variable = subsystem.parameters.maskWorkspace().addVariable(gsp_name(&dialog), &model);
  variable.setWorkspaceKind(VqWorkspaceKind::Mask);
  variable.setIsPartitionedMaskVariable(flagOf(description, "partitioned"));
  variable.value = dialog.getPrmDataAttribs()->value;

  variable.parameter = &model.parameters.addCollapsed(subsystem, variable.getName(), variable.value);
  *variable.parameter->getPrmDataAttribs() = *dialog.getPrmDataAttribs();
  variable.parameter->setOwnerIdx(dialog.getOwnerIdx());
}

/// Without a storage class a variable takes the type of its uses, so they have to agree.
void noteTypeOfUse(const vqParam& user, const AST& expression) {
  vqParam* used = gast_TermIsID(&expression) ? expression.wsParam : nullptr;
  if (used && gsp_dataTypeId(used) != gsp_dataTypeId(&user) && expression.linkType == PrmLinkType::WSParam &&
      used->getStorageClass() == ssZVBStorageType::Auto &&
      gbd_PrmTuningMode(gsp_blockDiagram(used)) == PrmTuningMode::AllTunable)
    ssp_InconsistentWSPrmUsage(used, true);
}

/// A block may compute a run-time value from several dialog parameters or from none; an enumerated value keeps the
/// literals of at most one.
boost::container::small_vector<int, 2> readDialogSources(const Node& list, const vqParam& parameter) {
  boost::container::small_vector<int, 2> indices;
  for (const Node& index : list.elements()) {
    const int dialogIndex = static_cast<int>(index.asInteger(0, INT_MAX));
    if (std::ranges::count(indices, dialogIndex) != 0)
      index.fail("the dialog parameter is listed already");
    indices.push_back(dialogIndex);
  }
  if (indices.size() > 1 && DtIsEnumType(gsp_DataTypeTableInternal(&parameter), gsp_dataTypeId(&parameter)))
    list.fail("an enumerated value comes from at most one dialog parameter");
  return indices;
}

void addRunTimeParameter(Reader& reader, const Node& description, VQBlock& block, vqParam& dialog) {
  const int index = block.getCompNumRTPs();
  vqParam& parameter =
      *block.parameters.runTime.emplace_back(std::make_unique<vqParam>(RUN_TIME_PARAM, &reader.model(), &block));
  readBlockParameter(reader, description, gsp_name(&dialog), dialog.getExpression(), parameter);
  parameter.setOwnerIdx(index);
  parameter.setEvaledDlgParam(&dialog);

  VqPrmDataAttribs& attribs = *parameter.getPrmDataAttribs();
  attribs.index = index;
  attribs.dlgParamIndices = {dialog.getOwnerIdx()};
  if (const std::optional<Node> sources = description.find("dialogParameters"))
    attribs.dlgParamIndices = readDialogSources(*sources, parameter);
  for (const Node& value : description.elementsOf("iterations"))
    parameter.addIterationValue(readValueLike(reader, value, attribs.value));
}

/// A run-time value computed from one dialog parameter alone stands on that one, which the block may list after it:
/// its expression is the one that the generated code computes the value from, and the one whose literals and object
/// the value has. One that names no dialog parameter of the block has none behind it. A value computed from none or
/// from several keeps the expression of the dialog parameter that describes it.
void linkDialogParameter(VQBlock& block, vqParam& parameter) {
  const VqPrmDataAttribs& attribs = *parameter.getPrmDataAttribs();
  if (attribs.dlgParamIndices.size() == 1)
    parameter.setEvaledDlgParam(block.parameters.findDialog(attribs.dlgParamIndices.front()));
  vqParam* dialog = parameter.getEvaledDlgParam();
  if (dialog && dialog->getExpression() && !attribs.isConstant &&
      dependsOnInterfacedVariables(block, *dialog->getExpression())) {
    dialog->setMapsToInterfacedVars(true);
    parameter.setMapsToInterfacedVars(true);
    linkUses(block, parameter, *dialog->getExpression());
    noteTypeOfUse(parameter, *dialog->getExpression());
  }
}

void loadBlockParameter(Reader& reader, const Node& description, const std::string& name, int position,
                        VQBlock& block) {
  checkParameterName(description, name);
  if (block.parameters.identity.findParameter(name))
    description.fail("the block has another parameter of this name");
  addIdentity(reader, description, block.parameters.identity, name,
              {.qualifiedIdentifier = block.getFullPath() + '#' + name, .kind = vqid::ParameterKind::Dialog});

  int dialogIndex = position;
  readIfPresent(reader, description, "dialogIndex", dialogIndex);
  if (block.parameters.findDialog(dialogIndex))
    description.fail("the block has another parameter with this dialog index");
  vqParam& dialog =
      *block.parameters.dialog.emplace_back(std::make_unique<vqParam>(EVALED_DLG_PARAM, &reader.model(), &block));
  dialog.setOwnerIdx(dialogIndex);
  dialog.setExpression(readExpression(description, block));
  readBlockParameter(reader, description, name, dialog.getExpression(), dialog);

  if (const std::optional<Node> sources = description.find("dialogParameters");
      sources && (block.asSubsystem() || flagOf(description, "dialogOnly")))
    sources->fail("only a run-time value is computed from dialog parameters");
  if (block.asSubsystem())
    addMaskVariable(description, block, dialog);
  else if (!flagOf(description, "dialogOnly"))
    addRunTimeParameter(reader, description, block, dialog);
}

void loadBlockParameters(Reader& reader, const Node& list, VQBlock& block) {
  int position = 0;
  for (const Node& node : list.isArray() ? list.elements() : list.members()) {
    if (node.isNull())
      block.parameters.runTime.emplace_back();
    else
      loadBlockParameter(reader, node, std::string(list.isArray() ? node.at("name").asString() : node.key()), position,
                         block);
    ++position;
  }
  for (const vq::Owned<vqParam>& parameter : block.parameters.runTime)
    if (parameter)
      linkDialogParameter(block, *parameter);
}

} // namespace

void loadDimensionSymbols(Reader& reader, const Node& section) {
  for (const Node& symbol : section.members()) {
    checkParameterName(symbol, symbol.key());
    reader.model().getSymbolicDimsTable()->defineSymbol(std::string(symbol.key()), symbol.asInteger(1, INT_MAX));
  }
}

void loadParameters(Reader& reader, const Node& model) {
  for (const Node& variable : model.membersOf("workspace"))
    loadVariable(reader, variable);

  for (VQBlock* block : reader.model().getCompBd()->allBlocks()) {
    const Node& description = reader.descriptionOf(*block);
    // A block that the loader added answers with the description of its subsystem.
    const bool isDescribed = &description.json() != &reader.descriptionOf(*block->getGraph()->getSubsystem()).json();
    if (const std::optional<Node> list = description.find("parameters"); list && isDescribed)
      loadBlockParameters(reader, *list, *block);
  }

  for (const Node& variable : model.membersOf("workspace"))
    addReferenceWithoutBlock(reader, variable);
}

} // namespace host
