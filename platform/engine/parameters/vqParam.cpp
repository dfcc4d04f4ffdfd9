/*
 * Answers what code generation asks of a parameter: its type and shape, whether its numbers are
 * finite, where it is stored and with what it may share storage. The queries read the parameter's
 * data attributes, the type table of its diagram and a side record that exists only once something
 * has been put in it. The filtered storage class decides whether a parameter is tunable, and
 * tunability in turn rules out constant sharing. The aggregate table at the end holds links to
 * parameters that point back at its elements, and its destructor undoes them.
 */
#include "engine/parameters/vqParam.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/VariantVariable.h"
#include "engine/parameters/Workspace.h"
#include "engine/types/DataValues.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"

#include <cmath>
#include <numeric>

namespace {

// Ordered from best to worst, because the classification of structures combines its fields with
// std::max; a reordering would change the results.
enum class NumberContent { Finite, NonFinite, NotNumeric };

/// The worst of the `count` values; a pointer counts as a number, because its data is stored on its own.
NumberContent classifyNumbers(const DataTypeTable* types, DTypeId type, const std::byte* data, std::int64_t count) {
  const std::int64_t size = DtGetDataTypeSize(types, type);
  NumberContent worst = NumberContent::Finite;
  if (DtIsStructType(types, type)) {
    // Each field is classified recursively at its own offset within each structure: with a size of
    // 16 and a field offset of 8, the field of the second structure is read at byte 24. No
    // structures at all count as finite.
    for (std::int64_t i = 0; i < count; ++i)
      for (const VQTypeSys::StructElement& field : types->getDataTypeAliasedThruTo(type).elements)
        worst =
            std::max(worst, classifyNumbers(types, field.type, data + i * size + field.offset, field.complexWidth()));
    return worst;
  }
  // The type alone decides here, so even zero elements of a type without numeric properties are
  // not numeric.
  if (!DtGetDataTypeProperties(types, type))
    return DtIsPointerType(types, type) ? NumberContent::Finite : NumberContent::NotNumeric;
  // The first infinity or NaN ends the search, since a numeric type cannot yield anything worse.
  for (std::int64_t i = 0; i < count; ++i)
    if (!std::isfinite(DtReadNumber(types, type, data + i * size)))
      return NumberContent::NonFinite;
  return worst;
}

NumberContent classifyNumbers(const vqParam* parameter) {
  const VqArray& value = parameter->getPrmDataAttribs()->value;
  // A complex element is two numbers side by side, so 3 complex elements are checked as 6 numbers.
  return classifyNumbers(gsp_DataTypeTableInternal(parameter), value.dataTypeId, value.bytes.data(),
                         value.getNumElements() * (value.isComplex ? 2 : 1));
}

bool hasStructType(const vqParam* parameter) {
  return DtIsStructType(gsp_DataTypeTableInternal(parameter), gsp_dataTypeId(parameter));
}

} // namespace

// Only an expression is owned. For a run-time parameter the same union holds a borrowed dialog
// parameter, which must not be deleted here.
vqParam::~vqParam() {
  if (hasExpression())
    delete link_.expression;
}

// Takes ownership and frees the expression held before; a null argument just clears it. The
// assertion keeps a run-time parameter's dialog pointer from being deleted as if it were an
// expression.
void vqParam::setExpression(std::unique_ptr<AST> expression) {
  VQ_ASSERT(hasExpression());
  delete link_.expression;
  link_.expression = expression.release();
}

// The pointer is borrowed, so nothing is freed when it is replaced, and null detaches the dialog
// parameter.
void vqParam::setEvaledDlgParam(vqParam* dialog) {
  VQ_ASSERT(!hasExpression());
  link_.evaledDlgParam = dialog;
}

vqChecksumValue vqParam::getCheckSum() const {
  vqChecksumRec checksum;
  // The type enters by its pooling id, so parameters of different types that pool to the same one
  // can still match.
  checksum.add(gsp_DataTypeTableInternal(this)->getDataType(gsp_dataTypeIdForPooling(this)).checksum);
  attribs_.value.addToChecksum(checksum);
  // Two parameters with the same value but different values per iteration must not match, so these
  // are part of the checksum.
  for (const VqArray& value : getIterationValues())
    value.addToChecksum(checksum);
  return checksum.getValueAndReset();
}

const std::vector<VqArray>& vqParam::getIterationValues() const {
  // A shared empty value lets the getter return a reference without creating the side record; the
  // next three getters do the same.
  static const std::vector<VqArray> none;
  return aside_ ? aside_->iterationValues : none;
}

const std::shared_ptr<krArray>& vqParam::getParamObject() const {
  static const std::shared_ptr<krArray> none;
  return aside_ ? aside_->object : none;
}

const vqParamRefList& vqParam::getWSPbRefList() const {
  static const vqParamRefList none;
  return aside_ ? aside_->references : none;
}

const std::vector<vqParam*>& vqParam::getWSPRTPUsageInfo() const {
  static const std::vector<vqParam*> none;
  return aside_ ? aside_->users : none;
}

bool vqParam::getIsGlobal() const {
  const VqVariable* variable = getVariable();
  // Variables of the model, a mask or a model mask are not global, and neither is a parameter
  // without a variable.
  return variable && (variable->getWorkspaceKind() == VqWorkspaceKind::Base ||
                      variable->getWorkspaceKind() == VqWorkspaceKind::DataDictionary);
}

std::vector<vqParam*> vqParam::getRTPWSPUsageInfo() const {
  // The path leads through the dialog parameter's expression; the map is null when the code does
  // not compute the value from that expression.
  const vqParam* dialog = getEvaledDlgParam();
  return GetWSParams(dialog ? dialog->getEDPParamMap() : nullptr);
}

void vqParam::removeRTPUser(const vqParam* user) {
  if (!aside_)
    return;
  // A user can stand in both lists, and every occurrence is removed from each, so that neither
  // keeps a pointer to a parameter about to go away.
  std::erase(aside_->users, user);
  std::erase_if(aside_->references, [&](const vqParamRefNode& reference) { return reference.param == user; });
}

DataTypeTable* gsp_DataTypeTableInternal(const vqParam* parameter) {
  return gsp_blockDiagram(parameter)->getDataTypeTable();
}

DTypeId gsp_storageDataTypeId(const vqParam* parameter) {
  return DtGetDataTypeStorageId(gsp_DataTypeTableInternal(parameter), gsp_dataTypeId(parameter));
}

DTypeId gsp_dataTypeIdForPooling(const vqParam* parameter) {
  return DtGetDataTypeIdForPooling(gsp_DataTypeTableInternal(parameter), gsp_dataTypeId(parameter));
}

DTypeId gsp_dataTypeIdForCodeGen(const vqParam* parameter) {
  return gsp_PostCompStruct2BusDataTypeId(parameter);
}

DTypeId gsp_containerDataTypeId(const vqParam* parameter) {
  const std::optional<PointerField>& field = parameter->getPrmDataAttribs()->getPointerField();
  // The pointer field is present only when a block reaches the value through a structure;
  // otherwise container and value have the same type.
  return field ? field->pointerType : gsp_dataTypeId(parameter);
}

DTypeId gsp_containerStorageDataTypeId(const vqParam* parameter) {
  return DtGetDataTypeStorageId(gsp_DataTypeTableInternal(parameter), gsp_containerDataTypeId(parameter));
}

DTypeId gsp_PostCompStruct2BusDataTypeId(const vqParam* parameter) {
  return parameter->getPrmDataAttribs()->busType.value_or(gsp_dataTypeId(parameter));
}

vqsvDiagnosticImpl* ssp_dims(vqParam* parameter, DimsInfo dims) {
  // Only the shape may change, not the element count, because the stored bytes stay as they are:
  // 2x3 may become 3x2, but 2x4 is refused and the old dimensions remain. Null means success.
  if (dims.width() != gsp_width(parameter))
    return vqsvCreateDiagnostic(Vequor::Parameters::DimensionsChangeWidth(gsp_name(parameter)));
  parameter->getPrmDataAttribs()->value.dims = std::move(dims);
  return nullptr;
}

// A structure of numbers is one value of the matrix, however its fields are: what code generation makes of an infinite
// field is its own to say.
bool gsp_IsFiniteNumericNDMatrix(const vqParam* parameter) {
  const NumberContent content = classifyNumbers(parameter);
  // An infinite field does not disqualify a structure, only a non-numeric one does; a plain value
  // must be finite throughout.
  return hasStructType(parameter) ? content != NumberContent::NotNumeric : content == NumberContent::Finite;
}

bool gsp_IsNumericInfOrNaNMatrix(const vqParam* parameter) {
  return !hasStructType(parameter) && classifyNumbers(parameter) == NumberContent::NonFinite;
}

bool ParamIsConstOrStruct(const vqParam* parameter) {
  // Only a plain numeric value with an infinity or NaN is refused; a plain value of a non-numeric
  // type passes as well.
  return hasStructType(parameter) || !gsp_IsNumericInfOrNaNMatrix(parameter);
}

bool ParamIsNumericStruct(const vqParam* parameter) {
  return hasStructType(parameter) && classifyNumbers(parameter) != NumberContent::NotNumeric;
}

bool IsConstNumericArray(const vqParam* parameter) {
  // Structures are left to ParamIsNumericStruct, and a scalar is not an array here.
  return gsp_width(parameter) > 1 && !hasStructType(parameter) && gsp_IsFiniteNumericNDMatrix(parameter);
}

std::vector<int> vqGetOrdinalValuesFromEnumObject(const vqParam* parameter) {
  const DataTypeTable* types = gsp_DataTypeTableInternal(parameter);
  const VqArray& value = parameter->getPrmDataAttribs()->value;
  const std::int64_t size = DtGetDataTypeSize(types, value.dataTypeId);
  std::vector<int> ordinals;
  for (std::int64_t i = 0; i < value.getNumElements(); ++i) {
    // The stored number of a literal need not be its position in the enumeration, so the value is
    // read first and then translated to the index.
    const int stored = DtGetEnumTypeValueFromVoidPtr(types, value.dataTypeId, &value.bytes[i * size]);
    ordinals.push_back(DtGetEnumTypeIndexFromValue(types, value.dataTypeId, stored));
  }
  return ordinals;
}

std::optional<vqChecksumValue> gsp_sharedParameterChecksum(const vqParam* parameter) {
  if (gsp_isTunable(parameter))
    return std::nullopt;
  // A pooling checksum set on the parameter takes precedence over the one computed from its type
  // and values.
  return parameter->getWSPPoolingChecksum().value_or(parameter->getCheckSum());
}

bool gsp_rtPrm_IsForConstShare(const vqParam* parameter) {
  return gsp_blockDiagram(parameter)->getCompBd()->generatingSharedConstants() && !gsp_isTunable(parameter) &&
         (IsConstNumericArray(parameter) || ParamIsNumericStruct(parameter));
}

ssZVBStorageType gsp_filteredStorageClass(const vqParam* parameter, bool asSpecified) {
  // An explicit class wins over the tuning mode. With `asSpecified`, or for a constant run-time
  // parameter, an `Auto` class is also returned unchanged. gsp_isTunable calls this function, so
  // nothing in it may ask for tunability.
  if (parameter->getStorageClass() != ssZVBStorageType::Auto || asSpecified || gsp_isConstRTP(parameter))
    return parameter->getStorageClass();

  const VqVariable* variable = parameter->getVariable();
  // These parameters need a variable even under inlining. For example, an `Auto` variant control
  // in inlined mode becomes `ModelDefault` and is therefore tunable, while an ordinary parameter
  // stays `Auto`.
  const bool mustStayVariable = parameter->getIsPublic() || parameter->getFieldInInstP() ||
                                gsp_IsVariantVariable(parameter) || gsp_isVariantControl(parameter) ||
                                (variable && (variable->isModelArg() || variable->hasParameterWriter()));
  const bool isInlined = gbd_PrmTuningMode(gsp_blockDiagram(parameter)) == PrmTuningMode::Inlined;
  return isInlined && !mustStayVariable ? ssZVBStorageType::Auto : ssZVBStorageType::ModelDefault;
}

const vqParam* GetModelPrmFromBlockPrm(const vqParam* parameter) {
  // An own table entry settles the answer; only without one are the workspace parameters behind
  // the value consulted.
  if (const vqAggParamTableEl* element = parameter->getAggPrmTblEl())
    return element->paramLink ? element->paramLink : parameter;
  const std::vector<vqParam*> used = parameter->getRTPWSPUsageInfo();
  // With two or more workspace parameters the value is a computation rather than a plain use, so
  // there is no single one to return.
  return used.size() == 1 && used.front()->getAggPrmTblEl() ? used.front() : nullptr;
}

int vqGetParamTableIdx(const vqParam* parameter) {
  return parameter->getAggPrmTblEl() ? parameter->getAggPrmTblEl()->index : -1;
}

int gsp_logicalDlgParamIndex(const vqParam* parameter, int position) {
  const auto& indices = parameter->getPrmDataAttribs()->dlgParamIndices;
  // The test covers negative positions as well as those past the end: with one index stored,
  // position 0 is valid and position 1 gives -1.
  return position >= 0 && position < vq::count(indices) ? indices[position] : -1;
}

const vqParam* getOrigRTPThruMapping(const vqParam* parameter) {
  // Only run-time parameters have siblings to search, so for any other type the owner is left null
  // and the parameter itself is returned.
  const VQBlock* owner = gsp_paramType(parameter) == RUN_TIME_PARAM ? gsp_vqBlockOwner(parameter) : nullptr;
  const int index = parameter->getPrmDataAttribs()->index;
  // One that code generation made has no position that another could be a view of.
  if (!owner || index < 0)
    return parameter;
  // Slots in the list can be empty. For a parameter at index 2, the first sibling whose aliased
  // index is 2 is the result.
  for (const vq::Owned<vqParam>& mapped : owner->parameters.runTime)
    if (mapped && mapped.get() != parameter && mapped->getPrmDataAttribs()->aliasedIndex == index)
      return mapped.get();
  return parameter;
}

bool gsp_isTunableCollapsedWSPrm(const vqParam* parameter) {
  return gsp_isCollapsedSubExpr(parameter) && gsp_isTunable(parameter);
}

std::vector<const VQBlock*> gsp_refBlksArray(const vqParam* parameter) {
  std::vector<const VQBlock*> blocks;
  // Uses without a block are skipped, while a block with two uses appears twice.
  for (const vqParamRefNode& reference : parameter->getWSPbRefList())
    if (reference.block)
      blocks.push_back(reference.block);
  return blocks;
}

VqParam* vqGetParamObjectFromWSParam(const vqParam* parameter) {
  return vqGetParamObjectFromKrArray(parameter->getWSPParamObj());
}

bool gsp_IsBPObjectParam(const vqParam* parameter) {
  return parameter->getVariable() && parameter->getVariable()->isVequorVqBPObj();
}

bool gsp_IsCCOrStVariantVariable(const vqParam* parameter) {
  const VqVariantVariable* variable = gsp_wsPrm_VariantVariableObject(parameter);
  return variable && (variable->isCodeCompileTime() || variable->isStartupTime());
}

vqChecksumValue vqprmeng::vqGenChecksumForWSParam(const vqParam* parameter) {
  vqChecksumRec checksum;
  // Equal values are not enough for pooling: these two flags keep apart parameters that are
  // emitted or indexed in different shapes.
  checksum.add(parameter->getCheckSum());
  checksum.add(gsp_outputAsMatrix(parameter));
  checksum.add(parameter->getPreserveDimensions());
  return checksum.getValueAndReset();
}

bool vqprmeng::isFixptDTSupportedForCodeGen(const DataTypeTable* types, DTypeId type) {
  // Built-in types give false here, whatever their support; the support flag is read from the type
  // behind any alias.
  return (DtIsNonBuiltinClassic9FixptDT(types, type) || DtIsHalfPrecisionType(types, type)) &&
         types->getDataTypeAliasedThruTo(type).supportsCodeGen;
}

bool vqprmeng::NdIndexingParamUtils::isParameterND(const vqParam* parameter) {
  // A parameter with a single dimension is indexed linearly even when it asks to keep its
  // dimensions.
  return parameter->getPreserveDimensions() && gsp_dims(parameter).numDims() > 1;
}

// Parameters reached through the links and references must still be alive here, because the
// destructor writes to them.
vqAggParamTable::~vqAggParamTable() {
  for (vqAggParamTableEl& element : table) {
    const auto release = [&](vqParam* parameter) {
      // A parameter may meanwhile belong to another element, so its back link is cleared only if
      // it still points to this one.
      if (parameter && parameter->getAggPrmTblEl() == &element)
        parameter->setAggPrmTblEl(nullptr);
    };
    release(element.paramLink);
    for (const vqParamRefNode& reference : element.bRefList) {
      release(reference.param);
      // Unlike the back link, the sizes index is reset for every referenced parameter, whichever
      // element it points to.
      if (reference.param)
        reference.param->setRTPSizesPrmIdx(-1);
    }
  }
  // This comes after the loop above, which may reach the same parameters. The callbacks still see
  // live objects, since the table's members are destroyed only after this body.
  for (const Synthesized& synthesized : synthesized_)
    synthesized.onRelease(synthesized.parameter.get());
}

int vqAggParamTable::sectionStart(AggTableSection section) const {
  // The start is the sum of the sizes of the earlier sections: with sizes 3, 2 and 4, section 0
  // starts at 0 and section 2 at 5.
  return std::accumulate(sectionNumEls.begin(), sectionNumEls.begin() + section, 0);
}

void vqAggParamTable::addSynthesizedParameter(std::unique_ptr<vqParam> parameter,
                                              std::function<void(const vqParam*)> onRelease) {
  // The table owns the parameter from here on. The callback must not be empty, because the
  // destructor invokes it without a test.
  synthesized_.push_back({std::move(parameter), std::move(onRelease)});
}
