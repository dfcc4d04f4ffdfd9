// The parameters that a host can download into a running target, and the runs of memory in which they travel.

#include "vqcg_impl/parameters/ExternalMode.h"

#include "engine/blocks/SubsystemBlock.h"
#include "engine/layout/StructPadder.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/types/DataTypeTable.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "zvbgen/parameters/TableBuild.h"

#include <limits>

namespace {

constexpr int kMaxOffset = std::numeric_limits<int>::max();

int checkedOffset(std::int64_t offset, const vqParam* prm) {
  if (offset <= kMaxOffset)
    return static_cast<int>(offset);
  const VQBlock* owner =
      gsp_paramType(prm) != WS_PARAM || gsp_isTunableCollapsedWSPrm(prm) ? gsp_vqBlockOwner(prm) : nullptr;
  vq::throwError(Vequor::Engine::InvalidParameterSize(kMaxOffset, gsp_name(prm), owner ? owner->getFullPath() : ""));
}

int alignedOffset(std::int64_t offset, const vqParam* prm) {
  const std::optional<int> aligned = CorrectOffsetForProperAlignment(
      checkedOffset(offset, prm), DtGetDataTypeSize(gsp_DataTypeTableInternal(prm), gsp_storageDataTypeId(prm)));
  VQ_ASSERT(aligned.has_value());
  return *aligned;
}

std::int64_t storedBytes(const vqParam* prm) {
  return bytesOfValues(prm, gsp_storageDataTypeId(prm), narrowWidth(prm));
}

/// A host's parameter map, checked against the table.
struct HostMap {
  struct Entry {
    vqAggParamTableEl* element;
    int offsetInTransition;
  };

  /// A whole number from 0 to `limit`.
  static int readIndex(const krArray* structure, std::size_t position, std::string_view field, int limit = kMaxOffset) {
    const krArrayPtr value = structure ? structure->getField(position, field) : nullptr;
    const double number = krIsEmpty(value.get()) ? -1 : krGetScalar(value.get());
    if (!(number >= 0 && number < limit + 1.0))
      vq::throwError(Vequor::Parameters::InvalidExternalModeMap(field));
    return static_cast<int>(number);
  }

  HostMap(const krArray* map, vqAggParamTable& table) {
    int numLeft = readIndex(map, 0, "nTotData");
    if (numLeft == 0)
      return;
    const int numSections = readIndex(map, 0, "nSections");
    // The map makes all transitions of the table, so its first section is the first of them.
    readIndex(map, 0, "sectIdxOffset", /*limit=*/0);

    const krArrayPtr given = map->getField(0, "sections");
    for (int section = 0; section < numSections; ++section) {
      const int numEntries = readIndex(given.get(), section, "nData", numLeft);
      numLeft -= numEntries;
      const krArrayPtr data = given->getField(section, "data");
      std::vector<Entry>& entries = sections.emplace_back();
      for (int entry = 0; entry < numEntries; ++entry)
        entries.push_back({&table.table[readIndex(data.get(), entry, "logicalSrcIdx", table.numTblEls() - 1)],
                           readIndex(data.get(), entry, "dtTransOffset")});
    }
    if (numLeft != 0)
      vq::throwError(Vequor::Parameters::InvalidExternalModeMap("nTotData"));
  }

  std::vector<std::vector<Entry>> sections;
};

std::vector<vqAggParamTableEl*> layMappedTransitions(const HostMap& map, vqAggParamTable& table) {
  std::vector<vqAggParamTableEl*> elements;
  if (map.sections.empty())
    return elements;
  VQ_ASSERT(table.dataTypeTransTable.empty());

  int offset = 0;
  for (const std::vector<HostMap::Entry>& entries : map.sections) {
    const int index = vq::count(table.dataTypeTransTable);
    VqDTTransitionRec& transition = table.dataTypeTransTable.emplace_back();
    for (const auto& [element, offsetInTransition] : entries) {
      const vqParam* prm = element->paramLink;
      if (!transition.firstEl) {
        offset = alignedOffset(offset, prm);
        transition = {.offsets = {offset}, .firstEl = element};
      }
      element->extMode = {.dtTransIdx = index, .dtTransElOffset = offsetInTransition, .isMapped = true};
      elements.push_back(element);
      transition.nEls += narrowWidth(prm);
      offset = checkedOffset(offset + storedBytes(prm) + element->padAfter, prm);
    }
  }
  table.extModeEndOffset = offset;
  return elements;
}

/// The transitions of a table that host and target share.
class UnityTransitions {
public:
  std::vector<VqDTTransitionRec> layTransitions(vqAggParamTable& table) && {
    layStructure(table.section(AGG_TBL_SEC_TUNABLE), /*enclosingLoop=*/nullptr);
    table.extModeSec0EndOffset = offset_;

    for (vqAggParamTableEl& element : std::span(table.table).subspan(table.sectionStart(AGG_TBL_SEC_EXPORTED_GLOBAL))) {
      previous_ = nullptr;
      padding_ = 0;
      add(element);
    }
    table.extModeEndOffset = offset_;
    return std::move(transitions_);
  }

private:
  /// The outermost For Each core, inside `enclosingLoop`, whose data holds the element.
  static const VqCallGraphNode* loopAround(const vqAggParamTableEl& element, const VqCallGraphNode* enclosingLoop) {
    const VqCallGraphNode* loop = nullptr;
    for (const VqCallGraphNode* node = element.ownerCGNode; node != enclosingLoop; node = node->getParent())
      if (VQImplicitIterSSUtil::IsHiddenCoreSS(node->getSubsystemBlock()))
        loop = node;
    return loop;
  }

  /// Each iteration of a For Each subsystem has the same transitions, at offsets of its own.
  void layStructure(std::span<vqAggParamTableEl> elements, const VqCallGraphNode* enclosingLoop) {
    while (!elements.empty()) {
      const VqCallGraphNode* loop = loopAround(elements.front(), enclosingLoop);
      std::size_t size = 1;
      if (loop) {
        while (size < elements.size() && elements[size].ownerCGNode->isChildOfNode(loop))
          ++size;
        const int firstTransition = next_;
        for (auto left = VQImplicitIterSSUtil::GetNumIters(loop->getParent()->getSubsystemBlock()); left > 0; --left) {
          next_ = firstTransition;
          previous_ = nullptr;
          layStructure(elements.first(size), loop);
        }
      } else {
        add(elements.front());
      }
      elements = elements.subspan(size);
    }
  }

  bool continuesTransition(const vqAggParamTableEl& element) const {
    const auto keyOf = [](const vqAggParamTableEl& of) {
      return std::tuple(gsp_storageDataTypeId(of.paramLink), gsp_complexSignal(of.paramLink), of.ownerCGNode);
    };
    return previous_ && padding_ == 0 && keyOf(*previous_) == keyOf(element);
  }

  void add(vqAggParamTableEl& element) {
    const vqParam* prm = element.paramLink;
    if (narrowWidth(prm) == 0)
      return;
    if (!continuesTransition(element)) {
      offset_ = alignedOffset(std::int64_t{offset_} + padding_, prm);
      if (next_ == vq::count(transitions_))
        transitions_.emplace_back();
      VqDTTransitionRec& opened = transitions_[next_++];
      opened.offsets.push_back(offset_);
      opened.firstEl = &element;
      opened.nEls = 0;
    }
    VqDTTransitionRec& transition = transitions_[next_ - 1];
    element.extMode.dtTransIdx = next_ - 1;
    element.extMode.dtTransElOffset = transition.nEls;
    offset_ = checkedOffset(offset_ + storedBytes(prm), prm);
    transition.nEls += narrowWidth(prm);
    padding_ = element.padAfter;
    previous_ = &element;
  }

  std::vector<VqDTTransitionRec> transitions_;
  int next_ = 0;
  /// Where the data of the last element ends, and the padding after it.
  int offset_ = 0;
  int padding_ = 0;
  const vqAggParamTableEl* previous_ = nullptr;
};

} // namespace

vqsvDiagnosticImpl* vqCreateExternalAggTbl(const krArray* map, vqAggParamTable* table,
                                           std::vector<vqAggParamTableEl*>& elements) {
  elements.clear();
  return vq::catchDiagnostic([&] { elements = layMappedTransitions(HostMap(map, *table), *table); });
}

std::vector<vqAggParamTableEl*> vqCreateExternalAggTblForUnityMapping(vqAggParamTable* table) {
  std::vector<vqAggParamTableEl*> elements;
  for (vqAggParamTableEl& element : table->table) {
    if (gsp_isTunable(element.paramLink) && element.paramLink->getIsExtModeDownloadable()) {
      element.extMode.isMapped = true;
      elements.push_back(&element);
    }
  }
  return elements;
}

vqsvDiagnosticImpl* vqAssignParamIdxsAndCreateDTTransitionsForUnityMap(vqAggParamTable* table) {
  table->dataTypeTransTable.clear();
  return vq::catchDiagnostic([&] { table->dataTypeTransTable = UnityTransitions().layTransitions(*table); });
}
