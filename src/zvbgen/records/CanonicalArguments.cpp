// The records of a system's canonical arguments at the call: which signal each one passes, and its type.

#include "vqcg_impl/records/CanonicalArguments.h"

#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/SystemFcns.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "support/Sizes.h"
#include "symbolic/SymbolicDims.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/signals/SourceSignal.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"
#include "zvbgen/records/ArgumentDetails.h"

namespace {

using ZVBCG::ZVBCGTypeVQ;

} // namespace

// A null subsystem, or one without a SystemFcns record, counts as not omitting, so the writers
// fall back to the full details instead of dropping them.
bool subsystemOmitsCanonicalArgInfo(const VQBlock* subsystem) {
  if (!subsystem)
    return false;
  const VQCG::SystemFcns* functions = VQCG::GetSubsystemZVBFcnConstForSSBlock(subsystem);
  return functions && functions->omitsCanonicalArgInfo();
}

// Details are left out only when three things hold together: the feature is off, the subsystem's
// functions omit them, and the child call graph node is no model reference. A missing node cannot
// prove a model reference, so it leaves them out too.
bool writeCanonicalArgDetails(const bdCompInfo* system) {
  if (VQFEAT_WriteCanArgsToZVB.isOn() || !subsystemOmitsCanonicalArgInfo(system->getSubsystemBlock()))
    return true;
  const VqCallGraphNode* node = system->getChildCallGraph();
  return node && node->isModelRefNode();
}

// The answer holds for the whole system, not for one output: a return argument index of 0 or more
// makes WriteCanonicalOutputs write the details of all the system's outputs, even where
// writeCanonicalArgDetails says no.
bool writeCanonicalOutputArgDetails(const bdCompInfo* system) {
  return writeCanonicalArgDetails(system) || ZVBCGTest::getSubsystemReturnArgIdx(system) >= 0;
}

namespace {

/// The nearest node around `node`, itself included, whose system is a reused function; else the top.
const VqCallGraphNode* enclosingFunction(const VqCallGraphNode* node) {
  // The loop ends at a node without a parent, so the result is null only for a null `node`. The
  // top node comes back even when it is no reused function, which lets two blocks outside reused
  // functions compare equal.
  while (node && node->getParent() && !node->isReusedFcn())
    node = node->getParent();
  return node;
}

/// The id of the symbolic size of the region, or of its plain length.
int symbolicSizeOf(const VqeActSrc& source, int length) {
  const vqPort* port = source.getOutputPort();
  VQTypeSys::SymbolicDimsTable* table = port->getBlock()->getGrBlockDiagram()->getSymbolicDimsTable();
  // The port's own symbolic dimensions describe the region only when the region covers the whole
  // port. A part of a port goes on to the registration of its plain length below.
  if (source.doesRegionMapFullyToPort() && vqcomp::isSymbolicDimsId(port->getSymbolicDimsId())) {
    const int size = VQTypeSys::SymbolicDims(table, port->getSymbolicDimsId()).getSize().getId();
    // The size computed from symbolic dimensions need not be a symbolic id itself. In that case
    // the length is registered, so the caller gets a symbolic id on both paths.
    if (vqcomp::isSymbolicDimsId(size))
      return size;
  }
  const int id = table->registerSymbolicDims(length);
  VQ_ASSERT_MSG(vqcomp::isSymbolicDimsId(id), "vqcomp::isSymbolicDimsId(symbDimsId)");
  return id;
}

// Three kinds of specification can answer, and the first that applies decides alone: function
// prototype control, then a C++ class with I/O arguments while no C++ mapping is active, then the
// argument specifications of the C or C++ mapping.
bool isCustomConstRootInput(const VQCompBD* cbd, const VQBlock* source) {
  const VQRootBD* root = cbd->getRootBD();
  const zvbArchSpec* spec = cbd->archSpec.get();
  if (!spec || !IS_ROOT_INPORT_BLOCK(source) || !root->isModelReferenceTarget())
    return false;
  // Port numbers count from 1 and the specifications from 0, so port 1 asks for argument 0.
  const int port = GetInputPortNumber(source) - 1;
  const VqCppMappingClient* cppMapping = VqCppMappingClient::getInstance();
  if (zvbArchSpec::UsesZVBFcnProtoCtrl(cbd))
    return spec->isInputConst(port);
  if (const auto* cppClass = dynamic_cast<const zvbCPPClass*>(spec);
      zvbArchSpec::UsesCPPClassForZVB(root) && !cppMapping->isActive() && cppClass && cppClass->hasIOArguments())
    return spec->isInputConst(port);
  // The C mapping is asked first; the C++ mapping gets its turn only when the C mapping has no
  // argument specifications. A port without a specification stays null here and counts as not
  // const.
  const CodeSpecifications::ArgSpec* argument = nullptr;
  if (const VqCoderMappingClient* cMapping = VqCoderMappingClient::getValidCMappingClient();
      cMapping && cMapping->FPCStepFcnHasArgSpecs())
    argument = cMapping->GetArgSpec(CodeSpecifications::ArgObjectType::Inport, port);
  else if (cppMapping->FPCStepFcnHasArgSpecs() && zvbArchSpec::UsesCPPClassForZVB(root))
    argument = cppMapping->GetArgSpec(CodeSpecifications::ArgObjectType::Inport, port);
  return argument && argument->isConst();
}

} // namespace

/// The type of an argument, and with `system` how it is passed.
void writeCanonicalArgTypeInfo(BdWriteInfo* wrInfo, const VqeActSrc& source, const CG::Type* givenType,
                               const bdCompInfo* system, const VQCompBD* cbd) {
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  const VQRootBD* root = cbd->getRootBD();
  const vqPort* port = source.getOutputPort();
  const VQBlock* block = port->getBlock();
  const DTypeId type = port->getDataType();
  const bool isComplex = port->isComplex();
  // The length is that of the source region, not of the port, so an argument fed by 3 elements of
  // a port of 10 is described with length 3.
  const int length = vq::narrowSize(source.getRegionLen());

  // No CG type is built for data type id -1, so width and complexity are written raw, and only
  // where they differ from a real scalar: width 4 and complex gives both fields, width 1 and real
  // gives none.
  if (type == -1) {
    if (length > 1)
      writer->wrIntegerParam("Width", length);
    if (isComplex)
      writer->wrUnquotedParam("ComplexSignal", "yes");
  } else if (givenType && DtIsDynamicMatrixType(root->getDataTypeTable(), type)) {
    // A dynamic matrix takes the type that the caller hands over instead of one built from
    // symbolic sizes. With a null `givenType`, which both writers below pass, it goes through the
    // last branch like other types.
    writer->wrIntegerParam("CGTypeIdx", root->getZVBTypeContext()->getCGIndexForCGType(givenType));
  } else {
    const int symbolic = symbolicSizeOf(source, length);
    ZVBCG::ZVBTypeContext* types = root->getZVBTypeContext();
    // The type is built twice from the same symbolic size, once with its dimensions and once flat.
    // Both calls must get the same arguments apart from the flat flag, or the comparison below
    // loses its meaning.
    const CG::Type* high = ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(root, type, symbolic, isComplex,
                                                                              ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No);
    writer->wrIntegerParam("CGTypeIdx", types->getCGIndexForCGType(high));
    const CG::Type* flat = ZVBCGTypeVQ::createCGTypeFromVQTypeAndSymbolicDims(
        root, type, symbolic, isComplex, ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::Yes);
    // The two types are compared as pointers. A record without ContainerCGTypeIdx therefore says
    // that the flat type is the very same type as the one in CGTypeIdx.
    if (flat != high)
      writer->wrIntegerParam("ContainerCGTypeIdx", types->getCGIndexForCGType(flat));
  }
  // Everything below concerns how the argument is passed and needs the called system.
  // WriteCanonicalOutputs passes null and so gets the type fields alone.
  if (!system)
    return;

  if (isCustomConstRootInput(cbd, block))
    writer->wrUnquotedParam("IsCustomConst", "yes");
  // The two pointer fields exclude each other by length. A scalar may be declared as a pointer,
  // while a longer signal may be marked as coming from a pointer to an array, and that only if its
  // source block and the subsystem lie in the same enclosing function.
  if (length == 1) {
    if (VQCG::CanInpScalarPassByRef(cbd, block, port->getIndex(), type, system) ||
        VQCG::CanonicalSrcFeedImplictIterSSIterPort(system, block, port->getIndex(), /*all=*/false))
      writer->wrUnquotedParam("DeclareAsPointer", "yes");
  } else if (port->isPointerToArray() && enclosingFunction(gcg_BlockParentNode(block)) ==
                                             enclosingFunction(gcg_BlockParentNode(system->getSubsystemBlock()))) {
    writer->wrUnquotedParam("SrcIsPointerToArray", "yes");
  }
}

namespace {

/// The signal fields that every canonical argument record leaves at these values unless it says otherwise.
void writeSignalDefaults(vqs::writer::blockDiagram* writer) {
  // The number after each name is the element count that goes with the preformatted text, so it
  // must follow the text: 0 for "[]" and 1 for "[0]".
  writer->wrVector("SignalSrc", 0, "[]");
  writer->wrVector("SignalOffset", 1, "[0]");
  writer->wrUnquotedParam("SymbolicSignalOffset", "-1");
  writer->wrUnquotedParam("CGTypeIdx", "0");
}

} // namespace

void VQCG::WriteCanonicalDWorkDefaults(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrElement("CanonicalDWorkArgDefaults", [&] { writer->wrVector("SignalSrc", 0, "[]"); });
  writer->wrElement("CanonicalDWorkArgDefDefaults", [&] {
    writer->wrVector("FirstSignalSrc", 0, "[]");
    writer->wrUnquotedParam("IsCanonicalDimSizeDWork", "0");
    writer->wrUnquotedParam("DeclareAsPointer", "yes");
    writer->wrUnquotedParam("Alignment", "-1");
  });
}

// A record that lacks a field takes its value from these elements. DeclareAsPointer is "yes" here
// and "no" for inputs, which is why writeCanonicalArgTypeInfo writes it for inputs alone; changing
// a default changes the meaning of each record that leaves the field out.
void VQCG::WriteCanonicalOutputDefaults(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrElement("CanonicalOutputArgDefaults", [&] { writeSignalDefaults(writer); });
  writer->wrElement("CanonicalOutputArgDefDefaults", [&] {
    writer->wrStringParam("Identifier", "");
    writeSignalDefaults(writer);
    writer->wrUnquotedParam("StorageClass", "Auto");
    writer->wrUnquotedParam("PassByReturn", "no");
    writer->wrUnquotedParam("DeclareAsPointer", "yes");
    writer->wrUnquotedParam("DeclareAsReference", "no");
    writer->wrUnquotedParam("ConnectedToVequorFunction", "no");
  });
}

void VQCG::WriteCanonicalInputDefaults(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrElement("CanonicalInputArgDefaults", [&] {
    writeSignalDefaults(writer);
    writer->wrUnquotedParam("SrcIsPointerToArray", "no");
    writer->wrUnquotedParam("DeclareAsPointer", "no");
  });
  writer->wrElement("CanonicalInputArgDefDefaults", [&] {
    writer->wrStringParam("Identifier", "");
    writeSignalDefaults(writer);
    writer->wrUnquotedParam("StorageClass", "Auto");
    writer->wrUnquotedParam("DeclareAsPointer", "no");
    writer->wrUnquotedParam("ConnectedToVequorFunction", "no");
    // The default appears under the same condition without which isCustomConstRootInput answers
    // false, so no input record overrides a default that was not written.
    if (info->cbd->archSpec.get())
      writer->wrUnquotedParam("IsCustomConst", "no");
  });
}

void VQCG::WriteCanonicalInputs(BdWriteInfo* wrInfo, const VQBlock* subsystem, const VQCompBD* cbd) {
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  const std::vector<CanonicalInputSource> inputs = getCanonicalInputs(subsystem, /*useGlobalScope=*/false);
  writer->wrIntegerParam("NumCanonicalInputArgs", vq::count(inputs));
  const bool writesDetails = VQFEAT_WriteCanArgsToZVB.isOn() || !subsystemOmitsCanonicalArgInfo(subsystem);
  const bdCompInfo* system = subsystem->asSubsystem()->GetSubsystemCompInfo();
  for (const CanonicalInputSource& input : inputs)
    writer->wrElement("CanonicalInputArg", [&] {
      // The element is written even when its details are left out, so that the number of
      // CanonicalInputArg elements still equals the count written above.
      if (!writesDetails)
        return;
      writeSingleSignal(writer, input.signal);
      writeCanonicalArgTypeInfo(wrInfo, *input.actSrc, /*givenType=*/nullptr, system, cbd);
    });
}

void VQCG::WriteCanonicalOutputs(BdWriteInfo* wrInfo, const VQBlock* subsystem, const VQCompBD* cbd) {
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  const bdCompInfo* system = subsystem->asSubsystem()->GetSubsystemCompInfo();
  const VqCallGraphNode* caller = enclosingFunction(gcg_BlockParentNode(subsystem));
  const bdCompInfo* enclosing = caller ? caller->getCompInfo() : nullptr;
  const compCanonicalIO* canonicalIO = system->getCanonicalIO();
  // A system without canonical I/O writes a count of 0 and no elements.
  const int numOutputs = canonicalIO ? canonicalIO->getNumCanonicalOutputPorts() : 0;
  writer->wrIntegerParam("NumCanonicalOutputArgs", numOutputs);
  const bool writesDetails = writeCanonicalOutputArgDetails(system);

  for (int i = 0; i < numOutputs; ++i) {
    vqPort* port = canonicalIO->outputs[i].port;
    writer->wrElement("CanonicalOutputArg", [&] {
      if (!writesDetails)
        return;
      std::unique_ptr<SignalBase> signal;
      // If the enclosing function has a subsystem block, the port may itself be one of that
      // function's canonical outputs. The signal then names the caller's argument instead of a
      // variable in scope.
      if (enclosing && enclosing->getSubsystemBlock())
        if (const std::optional<ZVB::CanOutputRegion> found = ZVB::findCanOutput(port, enclosing)) {
          VQ_ASSERT_MSG(found->busElement == VqeActSrcAttributes::DEFAULT_BUSELIDX,
                        "busSelElIdx == VqeActSrcAttributes::DEFAULT_BUSELIDX");
          signal = std::make_unique<CanonicalOutput>(enclosing, port, *found);
        }
      // This covers both a port that is no canonical output of the enclosing function and a caller
      // without a subsystem block, so `signal` is set before it is dereferenced below.
      if (!signal)
        signal = std::make_unique<ScopedSignal>(port);
      writeSingleSignal(writer, *signal);
      writeCanonicalArgTypeInfo(wrInfo, VqeActSrc(port), /*givenType=*/nullptr, /*system=*/nullptr, cbd);
    });
  }
}
