// The "Interface" record of a system: one argument definition per kind of data that its functions take, and the
// canonical parameter arguments with their types.

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/parameters/CanonicalPrm.h"
#include "engine/parameters/Workspace.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/identifiers/NamingQueries.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/systems/SystemArguments.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"
#include "zvbgen/systems/SystemRecordParts.h"

#include <fmt/format.h>

namespace {

/// Symbolic-dimensions ids at or below this one stand for none.
constexpr int kNoSymbolicDims = 0;

bool hasSymbolicDims(int id) {
  return id > kNoSymbolicDims;
}

/// A record with the first location and the size of one kind of argument, each left out where it is 0.
void writeArgDef(vqs::writer::blockDiagram& writer, std::string_view record, int firstLocation, int numFlatFields) {
  // The element itself is written even when both numbers are 0, so each kind of argument has a
  // record. A range with first 0 and count 3 holds only NumFlatFields, and a reader has to take
  // the missing FirstLocation as 0.
  writer.wrElement(record, [&] {
    if (firstLocation != 0)
      writer.wrIntegerParam("FirstLocation", firstLocation);
    if (numFlatFields != 0)
      writer.wrIntegerParam("NumFlatFields", numFlatFields);
  });
}

// Holds borrowed pointers and references for the length of one write() call. The order in which
// write() calls its helpers is the order of the fields in the record, so moving a call changes the
// output.
class InterfaceWriter {
public:
  // Both getZvbCompInfo() and getRecordWriter() are dereferenced here, so the system must have its
  // comp info and the record writer must be open before an object is made.
  InterfaceWriter(const ZVBInfo* info, const bdCompInfo* system)
      : info_(info), system_(system), node_(system->getChildCallGraph()), block_(system->getSubsystemBlock()),
        data_(*system->getZvbCompInfo()), writer_(*getRecordWriter(info)) {}

  vqsvDiagnosticImpl* write() const {
    writer_.wrElementStart("Interface");
    writeSystemStructures();
    writeArgDef(writer_, "BlockIOArgDef", data_.blockIO.first, data_.blockIO.count);
    writeArgDef(writer_, "ConstBlockIOArgDef", data_.constBlockIO.first, data_.constBlockIO.count);
    if (block_)
      VQCG::WriteCanonicalOutputArgDefs(info_->writeInfo, system_, info_->cbd);
    else
      writer_.wrUnquotedParam("NumCanonicalOutputArgDefs", "0");
    writeParameterArgDef();
    // A refusal leaves the Interface element open. The caller must give up the record then, which
    // SystemRecordWriter::write does by handing the diagnostic to vq::throwIfError.
    if (system_->canonicalPrm)
      if (vqsvDiagnosticImpl* refusal = writeCanonicalParameters())
        return refusal;
    writeDataArgDefs();
    // The class holds the info as const while this writer takes a mutable pointer, hence the cast.
    VQCG::WriteCanonicalDWorkArgDefs(const_cast<ZVBInfo*>(info_), system_);
    writeCoderGroupArgDefs();
    writer_.wrElementEnd();
    return nullptr;
  }

private:
  void writeSystemStructures() const {
    // A system without a subsystem block still gets an explicit input count of 0, as write() does
    // for its outputs.
    if (!block_) {
      writer_.wrUnquotedParam("NumCanonicalInputArgDefs", "0");
      return;
    }
    if (node_->isReusedFcn() || block_->getTreatAsStandalone()) {
      if (hasNonreusedName(node_))
        writer_.wrStringParam("tsysRTM", data_.namesOf(SystemData::RTM).typeName);
      const VQRootBD* bd = info_->bd;
      // The hidden root gets these two fields unless the target type is Code and class generation
      // is on. Either condition alone still writes them.
      if (block_ == info_->cbd->getHiddenRootSubsystem() &&
          (bd->getMdlRefTgtType() != MdlRefTgtType::Code || !bd->getIsCPPClassGenMode())) {
        writer_.wrStringParam("tsysMdlrefDWork", data_.namesOf(SystemData::ModelRefDWork).variableName);
        writer_.wrStringParam("tsysMdlrefDWorkType", data_.namesOf(SystemData::ModelRefDWork).typeName);
      }
    }
    VQCG::WriteCanonicalInputArgDefs(info_->writeInfo, system_, info_->cbd);
  }

  // Does not use writeArgDef, because PassthroughSystemIdx has to go into the same element and
  // because the tests differ: here a negative number is left out like 0, where writeArgDef would
  // write it.
  void writeParameterArgDef() const {
    writer_.wrElement("ParameterArgDef", [&] {
      if (data_.parameters.first > 0)
        writer_.wrIntegerParam("FirstLocation", data_.parameters.first);
      if (data_.parameters.count > 0)
        writer_.wrIntegerParam("NumFlatFields", data_.parameters.count);
      // A node that owns its own parameters is no passthrough, so the field appears only when the
      // owner is another node.
      if (const VqCallGraphNode* passthrough = node_->getParameterOwner(); passthrough && passthrough != node_)
        writer_.wrIntegerParam("PassthroughSystemIdx", passthrough->getSystemIdx());
    });
  }

  void writeDataArgDefs() const {
    // Only the node that is its own HStruct node describes a DWork range. For others both ends
    // become 0, which leaves DWorkArgDef empty.
    const bool ownsSelf = node_->getHStructCGNode() == node_;
    const int dworkFirst = ownsSelf ? system_->getDWorkRecordHStructStartIndex() : 0;
    const int dworkEnd = ownsSelf ? system_->getDWorkRecordHStructEndIndex() : 0;
    // The end index is exclusive, so a start of 4 and an end of 9 give 5 flat fields.
    writeArgDef(writer_, "DWorkArgDef", dworkFirst, dworkEnd - dworkFirst);

    // Local DWork has a wider rule than DWork: a node that owns its local scope records the range
    // even when its HStruct belongs to another node.
    const bool ownsLocals = ownsSelf || node_->getLocalScopeOwner() == node_;
    writeArgDef(writer_, "LocalSDWorkArgDef", ownsLocals ? data_.localDWork.first : 0,
                ownsLocals ? data_.localDWork.count : 0);

    const ZVBCG::ZVBCGPartitionUtils partitions(info_->cbd);
    // Only the start moves for a partition diagram that needs no subsystem insertion. The count
    // below comes from the same comp info in both cases.
    const int contStatesFirst = partitions.isPartitionDiagram() && !partitions.needSubsystemInsertion()
                                    ? system_->getPartitionedContStatesStart()
                                    : data_.contStates.first;
    writeArgDef(writer_, "ContStatesArgDef", contStatesFirst, data_.contStates.count);
    // These elements carry no location or size, but they are written for every system so that the
    // set of records stays the same.
    for (const std::string_view record :
         {"ContStatesDerivativeArgDef", "ContStatesDisabledArgDef", "ContStatesAbsoluteToleranceArgDef",
          "ContStatesPerturbMinArgDef", "ContStatesPerturbMaxArgDef"})
      writer_.wrElement(record, [] {});
    writeArgDef(writer_, "NonsampledZCArgDef", data_.nonsampledZCs.first, data_.nonsampledZCs.count);
    writeArgDef(writer_, "ZCEventArgDef", data_.zcEvents.first, data_.zcEvents.count);
    writeArgDef(writer_, "ZCSVArgDef", data_.zcSignalValues.first, data_.zcSignalValues.count);
    writer_.wrElement("RTMArgDef", [] {});
  }

  void writeCoderGroupArgDefs() const {
    for (const VQCG::CoderDataGroup* group : recordedCoderGroups(info_->bd)) {
      const int index = group->getGroupIndex();
      VQ_ASSERT_MSG(index >= 0, "fGroupIndex >= 0");
      // The element is named after the group while its source uses the group's index, so a group
      // with index 2 has the source LCDG2. The assertion above keeps a negative index out of that
      // text.
      writer_.wrElement(fmt::format("CoderDataGroup{}ArgDef", group->getName()),
                        [&] { writer_.wrUnquotedParam("ArgSrc", fmt::format("LCDG{}", index)); });
    }
  }

  /// Null, or the refusal of an argument that a multi-instance function cannot take.
  vqsvDiagnosticImpl* writeCanonicalParameters() const {
    const auto& arguments = system_->canonicalPrm->getArgDefs();
    // With no arguments the count is left out altogether, unlike the input and output counts,
    // which are written as 0.
    if (arguments.empty())
      return nullptr;
    writer_.wrUnquotedParam("NumCanonicalPrmArgDefs", std::to_string(arguments.size()));
    const int referenceIndex = referenceCGTypeIndex(info_->bd);
    bool hasSingleInstanceFcnArg = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const CanPrmArgDef& argument = arguments[i];
      bool isSingleInstanceFcnArg = false;
      // An argument that belongs to a coder group skips this block, so neither the refusal nor the
      // pointer rule for single-instance functions applies to it.
      if (argument.vequorFunctionBlock && argument.coderGroupName.empty()) {
        const SubsystemBlock* function = argument.vequorFunctionBlock;
        VQ_ASSERT(function->GetIsVequorFunctionBlock());
        // The refusal can come after earlier arguments have been written, since each argument is
        // checked just before its own record.
        if (GetIsMultiInstanceVequorFunctionBlock(function))
          return vqsvCreateDiagnostic(
              Vequor::Engine::UngroupedCanPrmNotAllowedMulInstVQFcn(argument.name, function->GetVequorFunctionName()));
        isSingleInstanceFcnArg = true;
      }
      hasSingleInstanceFcnArg |= isSingleInstanceFcnArg;
      writeCanonicalParameter(static_cast<int>(i), argument, isSingleInstanceFcnArg, referenceIndex);
    }
    // One field covers the whole system, so it waits until the loop has seen whether at least one
    // argument belongs to a single-instance function.
    if (hasSingleInstanceFcnArg && info_->bd->isModelReferenceTarget())
      writer_.wrUnquotedParam("CacheCanonicalPrmInStart", "1");
    return nullptr;
  }

  void writeCanonicalParameter(int position, const CanPrmArgDef& argument, bool isSingleInstanceFcnArg,
                               int referenceIndex) const {
    // Throws when the parameter has no variable, so it runs before the element is opened.
    const ParamArgDefInfo shape = GetParamArgDefInfo(info_->cbd, &argument);
    const VQRootBD* bd = info_->bd;
    writer_.wrElement("CanonicalPrmArgDef", [&] {
      writer_.wrUnquotedParam("ArgSrc", fmt::format("P{}", position));
      writer_.wrUnquotedParam("Identifier", argument.identifier);
      // The list of global identifiers may be shorter than the argument list. Positions past its
      // end get no GlobalIdentifier.
      if (position < vq::count(data_.canonicalParamIds))
        writer_.wrUnquotedParam("GlobalIdentifier", data_.canonicalParamIds[static_cast<std::size_t>(position)]);
      if (shape.dataTypeId != VQ_DOUBLE)
        writer_.wrIntegerParam("OriginalDataTypeIdx", static_cast<int>(shape.dataTypeId));

      // Retention is judged by the argument's own type id, while the type is built from the shape,
      // whose id may have been replaced by a bus type. A null type selects the branch that spells
      // out dimensions, data type and complexity.
      const CG::Type* type = isParamRetained(&argument) ? typeOf(shape) : nullptr;
      if (type) {
        const int index = bd->getZVBTypeContext()->getCGIndexForCGType(type);
        if (index != referenceIndex)
          writer_.wrIntegerParam("CGTypeIdx", index);
        // Types are compared by address. The container index is written only when the flat
        // variable was declared with another type object than the one built from the parameter's
        // value.
        if (argument.flatVar && argument.flatVar->type() != type)
          writer_.wrIntegerParam("ContainerCGTypeIdx",
                                 bd->getZVBTypeContext()->getCGIndexForCGType(argument.flatVar->type()));
      } else {
        // Each field is left out at its default, so a real scalar double adds nothing here, while
        // a complex 2 by 3 value of another type writes all three.
        if (shape.width != 1)
          writer_.wrVector("Dimensions", shape.dims.numDims(), dimsText(shape.dims));
        if (shape.dataTypeId != VQ_DOUBLE)
          writer_.wrIntegerParam("DataTypeIdx", static_cast<int>(shape.dataTypeId));
        if (shape.isComplex)
          writer_.wrUnquotedParam("ComplexSignal", "yes");
      }
      if (argument.users.empty())
        writer_.wrUnquotedParam("IsUsed", "no");
      const DataTypeTable* types = bd->getDataTypeTable();
      // Applies to arguments of one element only. A wider argument is not marked, even if its type
      // is a structure or has a deep copy function.
      if (shape.width == 1 && (isSingleInstanceFcnArg || DtIsStructType(types, shape.dataTypeId) ||
                               DtHasDeepCopyFcn(types, shape.dataTypeId)))
        writer_.wrUnquotedParam("DeclareAsPointer", "yes");
      if (!argument.coderGroupName.empty())
        writer_.wrUnquotedParam("ModelParamGroup", argument.coderGroupName);
    });
  }

  const CG::Type* typeOf(const ParamArgDefInfo& shape) const {
    using namespace ZVBCG;
    // Symbolic sizes need both the diagram's setting and an id above 0. Otherwise the numeric
    // sizes are used, with all dimensions kept.
    if (info_->cbd->useDimensionSymbolInCoder() && hasSymbolicDims(shape.symbolicDimsId))
      return ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(info_->bd, shape.dataTypeId, shape.symbolicDimsId,
                                                                shape.isComplex, IsVarDims::No, IS_FLAT::No);
    return ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(info_->bd, shape.dataTypeId, shape.dims, shape.isComplex,
                                                          IsVarDims::No, IS_FLAT::No, KeepAllDims::Yes);
  }

  static std::string dimsText(const DimsInfo& dims) {
    std::vector<std::string> sizes;
    for (const std::int64_t size : dims.dims)
      sizes.push_back(std::to_string(size));
    return vqs::writer::bracket(sizes);
  }

  const ZVBInfo* info_;
  const bdCompInfo* system_;
  const VqCallGraphNode* node_;
  // Null for a system without a subsystem block, so it has to be tested before use.
  const SubsystemBlock* block_;
  const zvbCompInfo& data_;
  vqs::writer::blockDiagram& writer_;
};

} // namespace

vqsvDiagnosticImpl* writeSystemInterface(const ZVBInfo* info, const bdCompInfo* system) {
  return InterfaceWriter(info, system).write();
}

// Combines two sources: width, complexity and dimensions come from the value of the variable found
// by name, and the data type comes from the argument.
ParamArgDefInfo GetParamArgDefInfo(const VQCompBD* cbd, const CanPrmArgDef* argument) {
  const VQRootBD* bd = cbd->getRootBD();
  const VqWorkspace* workspace = argument->workspace ? argument->workspace : bd->parameters.workspace.get();
  const VqVariable* variable = workspace ? workspace->findVariable(argument->name) : nullptr;
  // Reached both when the name is not found and when there is no workspace at all. The message
  // names the argument's block if it has one, else the model.
  if (!variable)
    vq::throwError(Vequor::Engine::UndefinedParameterArgument(
        argument->name, argument->block ? argument->block->getFullPath() : bd->getName()));

  const VqArray& value = variable->getVqArray();
  ParamArgDefInfo shape;
  shape.width = vq::narrowSize(value.getNumElements());
  shape.dataTypeId = argument->dataTypeId;
  // Replaces the id of a compiled structure by that of its bus type. If the map holds 40 with 12,
  // an argument of type 40 is described as type 12, and an id that is not in the map stays as it
  // is.
  const std::map<int, int>& busTypes = bd->getZVBTypeContext()->getPostCompStruct2BusTypeIdMap();
  if (const auto bus = busTypes.find(shape.dataTypeId); bus != busTypes.end())
    shape.dataTypeId = bus->second;
  shape.isComplex = value.isComplex;
  shape.dims = value.dims;
  if (cbd->useDimensionSymbolInCoder())
    shape.symbolicDimsId = value.getSymbolicDims();
  return shape;
}

bool isParamRetained(const CanPrmArgDef* argument) {
  return argument->dataTypeId != VQ_NO_DTYPE_ID;
}
