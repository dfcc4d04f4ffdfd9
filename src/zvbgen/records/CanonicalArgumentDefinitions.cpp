// The records of a system's canonical arguments at the definition: identifier, signal, type and passing mode.

#include "clients/mappings/VqCoderMappingClient.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/CanonicalIO.h"
#include "engine/systems/ModelReferenceTarget.h"
#include "engine/systems/bdCompInfo.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarGroup.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/prototypes/zvbCPPClass.h"
#include "vqcg_impl/records/CanonicalArguments.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/signals/Signal.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/DimSizeDWorks.h"
#include "vqcg_impl/zvbcg/ZVBCGTest.h"
#include "zvbgen/records/ArgumentDetails.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// A variable without recorded information counts as neither pointer nor const, here and in the
// next function.
bool isPointerArgument(const CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  return varInfo && varInfo->isPointer;
}
bool isConstArgument(const CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  return varInfo && varInfo->isCustomConst;
}

/// The block that the hierarchy map knows for a source: a synthesized root stands for the block that owns its graph.
const VQBlock* drawnSourceBlock(const VQBlock* block) {
  if (block->getGrSynthesizedBlockReason() == VQ_SYNT_BLK_REASON_COMPROOT && block->getParent())
    return block->getParent();
  return block;
}

/// The identifiers, signal and place in a var group that both kinds of definition share.
void writeDefinitionSignal(BdWriteInfo* wrInfo, const CG::Var* var, const VQCG::SignalBase& signal) {
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  writer->wrStringParam("Identifier", var->name());
  // The global identifier is optional, and an empty one is treated like a missing one.
  if (const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var); varInfo && !varInfo->globalIdentifier().empty())
    writer->wrStringParam("GlobalIdentifier", varInfo->globalIdentifier());
  writer->wrVector("SignalSrc", 1, signal.toSignalStr());
}

// The pair gives the group's index and the variable's index within it. It is written just for
// grouped argument variables whose group is packaged as a struct, since otherwise there is no
// member to refer to.
void writeVarGroupPlace(BdWriteInfo* wrInfo, const CG::Var* var) {
  const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(var);
  if (!varInfo || varInfo->varType != ZVBCG::ZVB_CG_GROUPED_CAN_IO_VAR)
    return;
  const ZVBCG::ZVBContext* context = wrInfo->getRootBD()->getZVBContext();
  if (const ZVBCG::ZVBCGVarGroup* group = context->GetVarGroupForCGVar(var); group && group->packageAsStruct())
    wrInfo->getWriter()->wrIntegerVector("VarGroupIdx", context->GetVarGroupIdxForCGVar(var),
                                         context->GetVarGroupMemberIdxForCGVar(var));
}

void writeSignalSelection(vqs::writer::blockDiagram* writer, const VQCG::SignalBase& signal) {
  // An index of -1 means that no bus element is selected. Otherwise both vectors have one entry
  // per element of the region, so their lengths agree.
  if (signal.getBusSelElIdx() != -1) {
    writer->wrVector("BusSelElIdx", signal.getRegionLen(), signal.toBusSelElOffsetStr());
    writer->wrVector("BusSelElCGTypeId", signal.getRegionLen(), signal.toBusSelElCGTypeIdStr());
  }
  // The offset is left out for a single element at index 0. One element at index 3 is written, and
  // so is a region of four that starts at 0.
  if (signal.getStartIdx() > 0 || signal.getRegionLen() > 1)
    writer->wrVector("SignalOffset", 1, signal.toOffsetStr());
}

/// Whether a kept record reads the source of a canonical input, so that it needs the argument's details. A referenced
/// model reads it through its own interface unless it is reached through a function prototype or as a class.
bool isReadByKeptRecord(const VqeActSrc& source) {
  const vqPort* output = source.getOutputPort();
  return std::ranges::any_of(vqeGetActDsts(output->getBlock(), output->getIndex()), [](const VqeActDst& destination) {
    const VQBlock* block = destination.getInputPort()->getBlock();
    return ZVBCGTest::bKeepZVBBlockRecord(block) &&
           (block->getBlockType() != VQ_MODELREF_BLOCK || vqMdlRefCompTgt::isModelBlockUsingProtoOrCppEncap(block));
  });
}

bool isKeptRecord(const VQBlock* block) {
  return ZVBCGTest::bKeepZVBBlockRecord(block);
}

/// A block that writes its output in place of its inputs writes what a kept record feeds it, through further such
/// blocks. A kept record that only reads what such a block reads writes none of its output.
bool isFedInPlaceByKeptRecord(const VQBlock* inPlace) {
  for (int input = 0; input < inPlace->getGrNumDataInputPorts(); ++input)
    for (const VqeActSrc& source : vqeGetActSrcs(inPlace, input))
      if (const VQBlock* block = source.getOutputPort()->getBlock();
          isKeptRecord(block) || (block->isMemLayoutBlk() && isFedInPlaceByKeptRecord(block)))
        return true;
  return false;
}

// Looks in both directions: at the block that writes the output, directly or through in-place
// blocks, and then at the blocks that read it. One kept record on either side is enough.
bool isCanonicalOutputConnectedToKeptRecord(const vqPort* port) {
  const VQBlock* owner = port->getBlock();
  if (isKeptRecord(owner) || (owner->isMemLayoutBlk() && isFedInPlaceByKeptRecord(owner)))
    return true;
  return std::ranges::any_of(vqeGetActDsts(owner, port->getIndex()), [](const VqeActDst& destination) {
    return isKeptRecord(destination.getInputPort()->getBlock());
  });
}

} // namespace

// Writes the number of inputs, even when it is 0, and then one element per input in canonical
// order. Each element has at least its ArgSrc, so the elements stay in step with the count and an
// argument can be found by position.
void VQCG::WriteCanonicalInputArgDefs(BdWriteInfo* wrInfo, const bdCompInfo* system, const VQCompBD* cbd) {
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  const compCanonicalIO* canonicalIO = system->getCanonicalIO();
  const int numInputs = canonicalIO ? canonicalIO->getNumCanonicalInputs() : 0;
  writer->wrIntegerParam("NumCanonicalInputArgDefs", numInputs);
  const VqCallGraphNode* node = system->getChildCallGraph();
  const bool isModelRefNode = node && node->isModelRefNode();
  // Any one of the three conditions gives details to all inputs of the system. When none holds,
  // each input is decided on its own by isReadByKeptRecord.
  const bool writesDetails =
      VQFEAT_WriteCanArgsToZVB.isOn() || !subsystemOmitsCanonicalArgInfo(system->getSubsystemBlock()) || isModelRefNode;

  for (int i = 0; i < numInputs; ++i) {
    const compCanonicalIO::Input& input = canonicalIO->inputs[i];
    // The source is rebuilt with a literal 0 before the region length, so no start offset of the
    // input's own source is carried over, while its length and selected bus element are.
    const VqeActSrc source(input.source.getOutputPort(), 0, input.source.getRegionLen(), input.source.getBusSelElIdx());
    const VQBlock* sourceBlock = source.getOutputPort()->getBlock();
    writer->wrElement("CanonicalInputArgDef", [&] {
      writer->wrUnquotedParam("ArgSrc", fmt::format("I{}", i));
      if (writesDetails || isReadByKeptRecord(source)) {
        VQ_ASSERT_MSG(input.var != nullptr, "nullptr != canonicalVar");
        const UnscopedSignal signal(&source);
        writeDefinitionSignal(wrInfo, input.var, signal);
        // The block that the source was drawn as is recorded just when the root has an info to
        // write it through.
        if (const ZVBInfo* info = wrInfo->getRootBD()->getZVBInfo())
          writeGrSrc(info, drawnSourceBlock(sourceBlock));
        writeVarGroupPlace(wrInfo, input.var);
        writeSignalSelection(writer, signal);
        // The system is passed on for pointer and const arguments alone, because giving it is what
        // makes the callee write how the argument is passed. For others the type is written by
        // itself.
        writeCanonicalArgTypeInfo(wrInfo, source, input.var->type(),
                                  isPointerArgument(input.var) || isConstArgument(input.var) ? system : nullptr, cbd);
      }
      // This and the next field stand outside the details, so an input with a short record can
      // still have them.
      if (ZVBCGTest::hasCanInputVarDims(node, i, /*early=*/true))
        writer->wrIntegerParam("CanonicalDimSizeDWorkIdx", ZVBCGTest::getCanInputVarDimsCanDWorkIdx(node, i));
      if (isModelRefNode && sourceBlock->getBlockType() == VQ_INPORT_BLOCK &&
          !sourceBlock->getOutputPort(0)->isMessage() && IsModelRefInportConnectedToVequorFunction(sourceBlock))
        writer->wrUnquotedParam("ConnectedToVequorFunction", "yes");
    });
  }
}

// Follows the input version, but requires a subsystem block and adds how each output is handed
// back: through a pointer, by reference or as the return value.
void VQCG::WriteCanonicalOutputArgDefs(BdWriteInfo* wrInfo, const bdCompInfo* system, const VQCompBD* cbd) {
  VQ_ASSERT_MSG(system->getSubsystemBlock() != nullptr, "compInfo->getSubsystemBlock() != nullptr");
  vqs::writer::blockDiagram* writer = wrInfo->getWriter();
  const VQRootBD* root = cbd->getRootBD();
  const VqCallGraphNode* node = system->getChildCallGraph();
  const bool isModelRefNode = node && node->isModelRefNode();
  // References matter just for a model reference target whose interface passes its arguments
  // through a class; in other systems the argument specifications are not looked up.
  const bool considersReferences =
      root->isModelReferenceTarget() && isModelRefNode && root->getZVBContext()->isCPPEncapIOArgInterface();
  const compCanonicalIO* canonicalIO = system->getCanonicalIO();
  const int numOutputs = canonicalIO ? canonicalIO->getNumCanonicalOutputPorts() : 0;
  writer->wrIntegerParam("NumCanonicalOutputArgDefs", numOutputs);
  const bool writesDetails = writeCanonicalOutputArgDetails(system);

  for (int i = 0; i < numOutputs; ++i) {
    const compCanonicalIO::Output& output = canonicalIO->outputs[i];
    vqPort* port = output.port;
    VQ_ASSERT_MSG(port->isCanonicalOutput(), "gp_IsCanonicalOutputPort(cOutports[cOutIdx])");
    const VqeActSrc source(port);
    writer->wrElement("CanonicalOutputArgDef", [&] {
      writer->wrUnquotedParam("ArgSrc", fmt::format("O{}", i));
      // The return leaves the lambda and not the loop, so the element is still finished with its
      // ArgSrc and the next output follows. Unlike for inputs, the dimension size index is skipped
      // too. Outputs of referenced models get their details in any case.
      if (!writesDetails && port->getBlock()->getBlockType() != VQ_MODELREF_BLOCK &&
          !isCanonicalOutputConnectedToKeptRecord(port))
        return;
      const UnscopedSignal signal(port);
      writeDefinitionSignal(wrInfo, output.var, signal);
      writeVarGroupPlace(wrInfo, output.var);
      writeSignalSelection(writer, signal);
      // No system is given here, so this call does not write the passing mode; the fields below
      // describe it for outputs.
      writeCanonicalArgTypeInfo(wrInfo, source, output.var ? output.var->type() : nullptr, /*system=*/nullptr, cbd);

      // Stays false outside a model reference target, and the pointer test below relies on that.
      bool isPassedByReturn = false;
      if (root->isModelReferenceTarget()) {
        // A negative index means that the output drives no root output.
        if (const int rootOutput = mdlref::getDrivenRootOutportIdx(port->getBlock(), port->getIndex());
            rootOutput >= 0) {
          if (isModelRefNode && BlockOutputIsUsedInVequorFunction(port->getBlock(), port->getIndex()))
            writer->wrUnquotedParam("ConnectedToVequorFunction", "yes");
          writer->wrIntegerParam("RootOutputIdx", rootOutput);
        }
        // The query takes the position among the canonical outputs and not the root output index
        // found above, and is made even if no root output is driven.
        isPassedByReturn = isModelRefNode && isMdlRefRootOutportPassByReturn(cbd, i);
        if (isPassedByReturn)
          writer->wrUnquotedParam("PassByReturn", "yes");
      }
      // The field is left out just for a pointer of width 1 or less that is not returned by value.
      // A pointer to four elements gets "no", as does a scalar that is the return value.
      if (!(isPointerArgument(output.var) && port->getCompDimsWidth() <= 1 && !isPassedByReturn))
        writer->wrUnquotedParam("DeclareAsPointer", "no");
      if (considersReferences) {
        const CodeSpecifications::ArgSpec* spec = nullptr;
        // An active mapping takes precedence, and the class held by the diagram is asked just when
        // there is none. If neither applies, spec stays null and no reference is declared.
        if (const VqCppMappingClient* cppMapping = VqCppMappingClient::getInstance(); cppMapping->isActive())
          spec = cppMapping->GetArgSpec(CodeSpecifications::ArgObjectType::Outport, i);
        else if (const auto* cppClass = dynamic_cast<const zvbCPPClass*>(cbd->archSpec.get()))
          spec = cppClass->GetArgSpec(CodeSpecifications::ArgObjectType::Outport, i);
        if (spec && spec->category == CodeSpecifications::ArgCategory::Reference)
          writer->wrUnquotedParam("DeclareAsReference", "yes");
      }
      if (ZVBCGTest::hasCanOutputVarDims(node, i, /*early=*/true))
        writer->wrIntegerParam("CanonicalDimSizeDWorkIdx", ZVBCGTest::getCanOutputVarDimsCanDWorkIdx(node, i));
    });
  }
}

// Unlike the input and output versions, this writes nothing at all, not even a count of 0, unless
// the system is a reused function with work vectors that cross its boundary.
void VQCG::WriteCanonicalDWorkArgDefs(ZVBInfo* info, const bdCompInfo* system) {
  const VqCallGraphNode* node = system->getChildCallGraph();
  const std::vector<DWorkCrossSysBound>& crossing = system->getDWorksCrossSysBound();
  if (!node || !node->isReusedFcn() || crossing.empty())
    return;
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  writer->wrIntegerParam("NumCanonicalDWorkArgDefs", vq::count(crossing));
  for (int i = 0; i < vq::count(crossing); ++i) {
    const DWorkCrossSysBound& dwork = crossing[i];
    writer->wrElement("CanonicalDWorkArgDef", [&] {
      writer->wrUnquotedParam("ArgSrc", fmt::format("D{}", i));
      writer->wrUnquotedParam("Identifier", dwork.var->name());
      // Matrix types, static or dynamic, are marked as not declared through a pointer; for other
      // kinds the field is omitted.
      if (const CG::TypeKind kind = dwork.var->type()->kind();
          kind == CG::TypeKind::StaticMatrix || kind == CG::TypeKind::DynamicMatrix)
        writer->wrUnquotedParam("DeclareAsPointer", "no");
      if (const ZVBCG::VarInfo* varInfo = ZVBCG::findVarInfo(dwork.var);
          varInfo && !varInfo->globalIdentifier().empty())
        writer->wrUnquotedParam("GlobalIdentifier", varInfo->globalIdentifier());
      // The argument refers to its storage by the position of the record among those of the block
      // that owns it, so it depends on how that block numbers its work records.
      writer->wrIntegerParam("FirstSignalSrc", dwork.block->getCompDWorkRecordIndex(dwork.dworkIdx));
      // For a referenced model, a result of 0 or more means that the work vector belongs to the
      // variable dimensions of a block output; a negative one means that it does not.
      if (node->isModelRefNode() && GetVarDimsBlockOutputIdxOfDWork(dwork.block, dwork.dworkIdx) >= 0)
        writer->wrUnquotedParam("IsCanonicalDimSizeDWork", "1");
    });
  }
}
