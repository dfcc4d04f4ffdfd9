/*
 * Fills the persistent element of one compiled block from the engine's block, which it reads
 * through a const pointer. BlockWrapper::populate drives the work, from identity through ports,
 * connections, rates, work vectors and parameters to the index mode, and hands ports, rates and
 * parameters to helpers declared in the shared header. Values that don't apply are mostly left
 * unset, so a reader of the element must treat its defaults as meaningful. Subsystems take a
 * shorter path: they get no input ports and empty connections, but they alone can get an index
 * mode.
 */
#include "CompiledModel/BlockWrapper.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "engine/blocks/BlockQueries.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Strings.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/writer/RunData.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace VQCG {

namespace {

/// The user's tag, which in a tag that keeps the block's record stands in the brackets after the keyword.
std::u16string userPartOfTag(const std::u16string& tag) {
  constexpr std::u16string_view kKeyword = u"keepZVBRecord";
  if (tag.find(kKeyword) == std::u16string::npos)
    return tag;
  // The keyword has 13 characters and the bracket one more, so the user's part starts at 14. For
  // "keepZVBRecord(abc)", 18 characters long, the length is 18 - 14 - 1 = 3, which drops the
  // closing bracket and leaves "abc".
  constexpr std::size_t kStart = kKeyword.size() + 1;
  // The size test covers the bare keyword: with 13 characters, substr would throw for a start of
  // 14. Such a tag gives an empty string.
  return tag.size() > kStart ? tag.substr(kStart, tag.size() - kStart - 1) : std::u16string();
}

void populateIdentity(CGModelMF0::CompiledBlock& element, const VQBlock* block) {
  element.setType(block->getGrBlockDiagram()->getCGModel()->shareText(vq::toUtf16(block->getBlockTypeName())));
  element.setUsePGT(block->getCompPGTBlockFuncCalledFromIR());
  // A block whose ports carry the rates and that also lists rates of its own takes neither as a whole.
  element.setIsPortBasedSampleTimes(block->samplingInfo.hasPortBasedRates() &&
                                    block->samplingInfo.getNumIndexedRates() == 0);
  if (!block->getTag().empty())
    element.setTag(userPartOfTag(vq::toUtf16(block->getTag())));
  // A block index of -1 means that the block has no such position; then both the system and the
  // block index stay unset.
  if (const ZVBBhmIndex index = block->getGrBlockDiagram()->getZVBInfo()->findBhmIndex(block); index.blk != -1) {
    element.setGrSysIndex(index.sys);
    element.setGrBlkIndex(index.blk);
  }
  // The accelerator's identifier wins whenever there is one; the ordinary one is only asked for
  // without it.
  const std::optional<std::string> accelerated = gcb_ZVBIdentifierAccel(block);
  element.setIdentifier(accelerated ? *accelerated : gcb_ZVBIdentifier(block));
  element.setName(GetZVBName(block));
}

void populatePorts(CGModelMF0::CompiledBlock& element, const VQBlock* block) {
  // A Model block also hands its control inputs to the referenced model's code.
  const int numInputs =
      block->getBlockType() == VQ_MODELREF_BLOCK ? block->getGrNumInputPorts() : block->getGrNumDataInputPorts();
  // Only the inputs are left out for a subsystem; its outputs are still added below.
  if (!block->asSubsystem()) {
    for (int i = 0; i < numInputs; ++i)
      element.addToInputPorts(makeCompiledDataInputPort(block, i));
  }
  for (int i = 0, count = block->getGrNumNonvirtualOutputPorts(); i < count; ++i)
    element.addToOutputPorts(makeCompiledDataOutputPort(block, i));
}

void populateIteratorIndexMode(CGModelMF0::CompiledBlock& element, const VQBlock* block) {
  if (!block->asSubsystem())
    return;
  const std::list<VQBlock*>& contents = block->asSubsystem()->get_subsystem_graph()->blocks();
  const auto iterator = std::ranges::find(contents, VQ_FOR_ITERATOR_BLOCK, &VQBlock::getBlockType);
  // The first For Iterator block in the list decides. Without one the mode stays unset, which
  // keeps "no loop" apart from both kinds of index.
  if (iterator != contents.end()) {
    element.setIndexMode((*iterator)->IsIndexModeZeroBased() ? CGModelMF0::BlockIndexMode::ZeroBased
                                                             : CGModelMF0::BlockIndexMode::OneBased);
  }
}

// The storage class comes from the coder group when the work vector is mapped on its own to a
// legacy storage class, otherwise from the compiled record. Anything but Auto counts as explicit.
bool hasExplicitStorage(const VQBlock* block, int dwork) {
  const ssZVBStorageType storage = isDWorkIndividuallyMappedToLegacyStorageClass(block, dwork)
                                       ? GetCoderDIForDWork(block, dwork)->filteredStorageClass()
                                       : vqGetCompiledDworkFilteredZvbStorageClass(block, dwork);
  return storage != ssZVBStorageType::Auto;
}

} // namespace

// Also the first step for a block function, whose own populate adds the function name, calls and
// index modes afterwards.
void BlockWrapper::populate(CGModelMF0::CompiledBlock& element, const VQBlock* aBlock) {
  VQ_ASSERT(aBlock != nullptr);
  populateIdentity(element, aBlock);
  populatePorts(element, aBlock);
  element.setConnections(makeConnections(aBlock));
  populateRates(element, aBlock);
  if (aBlock->getBlockType() != VQ_OPAQUE_BLOCK) {
    for (int i = 0; i < aBlock->getCompNumDWork(); ++i)
      element.addToDWorks(makeCompiledDWork(aBlock, i));
  }
  populateParameters(element, aBlock);
  populateIteratorIndexMode(element, aBlock);
}

std::unique_ptr<CGModelMF0::CompiledDWork> makeCompiledDWork(const VQBlock* block, int index) {
  const vqDWorkRec& dwork = block->getCompDWork(index);
  auto element = std::make_unique<CGModelMF0::CompiledDWork>();
  // Unnamed work vectors are numbered from one: index 0 becomes "DWORK1".
  element->setName(vq::toUtf16(dwork.name.empty() ? "DWORK" + std::to_string(index + 1) : dwork.name));

  const auto typeIndex = [&](ZVBCG::IS_FLAT flat) {
    return block->getGrBlockDiagram()->getZVBTypeContext()->getCGIndexForCGType(
        ZVBCG::ZVBCGTypeVQ::getBlockDWorkType(block, index, flat));
  };
  element->setCGTypeIdx(typeIndex(ZVBCG::IS_FLAT::No));
  // Compares with the index stored just above, so that one must be set first. A negative index or
  // one equal to it adds nothing, and the container stays unset.
  if (const int flat = typeIndex(ZVBCG::IS_FLAT::Yes); flat >= 0 && flat != element->getCGTypeIdx())
    element->setContainerCGTypeIdx(flat);

  switch (dwork.usage) {
  case DWorkUsage::DState: element->setUsedAs(u"DSTATE"); break;
  case DWorkUsage::Scratch: element->setUsedAs(u"SCRATCH"); break;
  case DWorkUsage::Mode: element->setUsedAs(u"MODE"); break;
  // An ordinary work vector has no special use, and its field stays unset.
  case DWorkUsage::DWork: break;
  }
  // The type qualifier is kept only with an explicit storage class; under Auto it is dropped even
  // if the record holds one.
  if (hasExplicitStorage(block, index))
    element->setStorageTypeQualifier(vq::toUtf16(dwork.typeQualifier));
  return element;
}

CGModelMF0::Connections makeConnections(const VQBlock* block) {
  CGModelMF0::Connections element;
  if (block->asSubsystem())
    return element;
  for (int i = 0, count = block->getGrNumDataInputPorts(); i < count; ++i) {
    const vqPort* source = getDrawnSource(block->getInputPort(i));
    // A port without a source and one fed by a Ground block both count as unconnected. An entry is
    // pushed in either case, so that positions stay equal to port indices.
    element.getInputConnectedMutable().push_back(source && source->getBlock()->getBlockType() != VQ_GROUND_BLOCK);
  }
  for (int i = 0, count = block->getGrNumNonvirtualOutputPorts(); i < count; ++i) {
    // One real reader is enough: destinations Terminator and Gain give true, a Terminator alone
    // gives false, and so does a port with no destinations.
    element.getOutputConnectedMutable().push_back(
        std::ranges::any_of(block->getOutputPort(i)->getGraphicalDestinations(), [](const vqPort* destination) {
          return destination->getBlock()->getBlockType() != VQ_TERMINATOR_BLOCK;
        }));
    // Pushed in the same pass as the connected flag, which keeps the two output lists the same
    // length.
    element.getOutputPortBeingMergedMutable().push_back(isOutputPortBeingMerged(block, i));
  }
  return element;
}

} // namespace VQCG
