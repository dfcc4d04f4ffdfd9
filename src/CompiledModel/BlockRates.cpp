// The task identifier of a compiled block and the sample times of its ports.
#include "CompiledModel/BlockWrapper.h"
#include "engine/blocks/VQBlock.h"
#include "engine/rates/RateUtils.h"

#include <span>

namespace VQCG {

namespace {

/// The task identifier of a block that runs at several rates and has none of its own.
constexpr int kCompositeTID = -5;

bool hasConstantRate(const VQBlock* block) {
  return block->getBlockRate()->kind() == RateKind::Constant;
}

/// The block has one rate, for all of its ports.
bool hasBlockLevelRate(const VQBlock* block) {
  // A block that lists no rate at all passes too, as long as its ports carry none.
  return !block->samplingInfo.hasPortBasedRates() && block->getCompNumTs() < 2;
}

/// It runs at one rate while the model runs, whatever it does at constant or event rates.
bool hasSingleRuntimeRate(const VQBlock* block) {
  if (block->getBlockRate()->kind() != RateKind::Composite)
    return true;
  // Constant rates and initialize, reset or terminate events don't count. A composite of constant,
  // 0.1 s and a reset event gives 1, hence true; 0.1 s with 0.2 s gives 2, and constant with
  // events alone gives 0, both false.
  int numRuntimeRates = 0;
  for (int i = 0; i < block->getCompNumTs(); ++i) {
    const Rate* rate = block->samplingInfo.getLocalRate(i);
    if (rate->kind() != RateKind::Constant && !vqexec::vqstor::util::isInitResetTermEvent(rate))
      ++numRuntimeRates;
  }
  return numRuntimeRates == 1;
}

// Decides both whether makeRateIndex may write a list of identifiers and whether
// makePortProperties fills its lists, so a change here shifts both.
bool isMultiRate(const VQBlock* block) {
  return !hasBlockLevelRate(block) && !hasSingleRuntimeRate(block) && !block->isBlockSingleRateTriggered() &&
         !hasConstantRate(block) && !block->getGrBehavesAsRateTrans();
}

template <class Element>
std::unique_ptr<Element> makeNamedRateIndex(CGModelMF0::Literal name) {
  auto element = std::make_unique<Element>();
  element->setTID(name);
  return element;
}

int singleTID(const VQBlock* block) {
  using vqstor::TransitionType;
  const TransitionType transition = vqstor::vqGetTransType(block);
  if (block->getGrBehavesAsRateTrans()) {
    // Either way the slower side names the task: the output when going from fast to slow, the
    // input when going from slow to fast. Any other transition gives 0.
    switch (transition) {
    case TransitionType::FastToSlow: return block->getCompGlobalRateIdxForOutputPort(0);
    case TransitionType::SlowToFast: return block->getCompGlobalRateIdxForInputPort(0);
    default: return 0;
    }
  }
  if (hasSingleRuntimeRate(block))
    return block->getCompRateIdxForSingleRuntimeRateBlock();
  // Reached by a composite block whose ports carry the rates and that lists fewer than two of its
  // own. Local rate 0 is translated to the model's numbering, since local positions mean nothing
  // outside the block.
  if (!hasBlockLevelRate(block) && block->getCompNumTs() < 2)
    return block->getGlobalRateIdxFromLocalRateIdx(0);
  if (transition != TransitionType::None && block->samplingInfo.hasPromotedTid())
    return block->samplingInfo.getPromotedTid();
  if (block->getBlockRate()->kind() == RateKind::Composite)
    return kCompositeTID;
  return block->getCompRateIdxForSingleRuntimeRateBlock();
}

// The order of the tests decides the result: a subsystem is named as such even when its rate is
// constant, and a constant block before its trigger is looked at. A rate transition skips the
// constant test, so that singleTID can choose a side for it.
std::unique_ptr<CGModelMF0::RateIndexBase> makeRateIndex(const VQBlock* block) {
  if (block->asSubsystem())
    return makeNamedRateIndex<CGModelMF0::SubsystemRateIndex>(u"Subsystem");
  if (!block->getGrBehavesAsRateTrans() && hasConstantRate(block))
    return makeNamedRateIndex<CGModelMF0::ConstantRateIndex>(u"constant");
  if (block->isBlockSingleRateTriggered())
    return makeNamedRateIndex<CGModelMF0::TriggeredRateIndex>(u"triggered");

  // A multi-rate block with fewer than two rates of its own gets no list and goes on to singleTID.
  if (isMultiRate(block) && block->getCompNumTs() >= 2) {
    auto element = std::make_unique<CGModelMF0::RateIndexVec>();
    for (int i = 0; i < block->getCompNumTs(); ++i) {
      const Rate* rate = block->samplingInfo.getLocalRate(i);
      // A reference rate keeps its place as -1, so that positions in the list stay equal to local
      // rate indices: identifiers 0, reference, 2 are stored as 0, -1, 2.
      element->getTIDMutable().push_back(rate->kind() == RateKind::Reference ? -1 : rate->tid());
    }
    return element;
  }
  auto element = std::make_unique<CGModelMF0::RateIndex>();
  element->setTID(singleTID(block));
  return element;
}

/// The position of a rate among those of the block, or -1.
int localRateIndex(const VQBlock* block, const Rate* rate) {
  for (int i = 0; i < block->getCompNumTs(); ++i) {
    // Compares the objects, not their values: another rate with the same period and offset is no
    // match.
    if (block->samplingInfo.getLocalRate(i) == rate)
      return i;
  }
  return -1;
}

std::unique_ptr<CGModelMF0::PortSampleTimeProperties> makePortProperties(const VQBlock* block,
                                                                         std::span<vqPort* const> ports) {
  auto element = std::make_unique<CGModelMF0::PortSampleTimeProperties>();
  // The caller gets an object with empty lists, not null, when the ports need no rates of their
  // own.
  if (!isMultiRate(block))
    return element;
  for (const vqPort* port : ports) {
    const Rate* rate = port->isInput() ? block->samplingInfo.getInputPortRate(port->getIndex())
                                       : block->samplingInfo.getOutputPortRate(port->getIndex());
    element->getPortSampleTimesMutable().push_back(rate->period());
    element->getPortOffsetTimesMutable().push_back(rate->offset());
    // The lists run parallel in port order, but an opaque block gets periods and offsets without
    // identifiers.
    if (block->getBlockType() != VQ_OPAQUE_BLOCK)
      element->getPortTIDsMutable().push_back(rate->tid());
    if (block->getBlockType() == VQ_B_FUNCTION_BLOCK)
      element->getPortLocalTIDsMutable().push_back(localRateIndex(block, rate));
  }
  return element;
}

} // namespace

// The two halves can differ in detail: a multi-rate subsystem gets filled port lists, while its
// index is just the name "Subsystem".
void populateRates(CGModelMF0::CompiledBlock& element, const VQBlock* block) {
  element.setInputPortProperties(makePortProperties(block, block->inputPorts()));
  element.setOutputPortProperties(makePortProperties(block, block->outputPorts()));
  element.setTID(makeRateIndex(block));
}

} // namespace VQCG
