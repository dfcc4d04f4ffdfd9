// The records that tie each block output, work vector and continuous state of the model to its entry in the code
// descriptor. The engine makes them after the var groups, which hold the variables that the entries describe.
#include "vqcg_impl/data_records/DataInterfaceRecords.h"

#include "build/Steps.h"
#include "cgmodel/CGModel.h"
#include "descriptor/DescriptorQueries.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/VarContainer.h"
#include "ir_context/variables/VarInfo.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/data_records/BlockIF.h"
#include "vqcg_impl/data_records/DataHandlers.h"

namespace host {
namespace {

// Makes the records of the model's block outputs, work vectors, continuous states and zero
// crossings, and files them in tables of the code-generation model. The make methods wrap each
// piece of data in a handler; store has makeRecord turn the handler into a record, initializes it
// and gives it to the model. A record's index in its table follows the numbering of the data it
// describes, so that numbering must be final before any of this runs. The make methods do not use
// one another's results.
class RecordMaker {
public:
  // Dereferences the root's code-generation model, which must therefore exist by now. Whether
  // timing is inherited is worked out once and passed on to all the records.
  RecordMaker(VQCompBD& compiled, ZVBCG::ZVBContext& context, ZVBCG::ZVBInterfaceContext& interfaceContext)
      : compiled_(compiled), context_(context), interfaceContext_(interfaceContext),
        model_(*compiled.getRootBD()->getCGModel()),
        isTimingInherited_(ZVBCG::isModelTimingInherited(context, compiled)) {}

  void makeBlockOutputRecords() {
    constexpr std::pair<BufferSection, VQCG::RecordTable> kTables[] = {
        {BufferSection::Global, VQCG::RecordTable::GlobalBlockOutput},
        {BufferSection::Constant, VQCG::RecordTable::ConstantBlockOutput},
        {BufferSection::External, VQCG::RecordTable::ExternalBlockOutput},
    };
    for (const auto& [section, table] : kTables) {
      const std::span<vqBlockIOBuffer> buffers = compiled_.blockIO.section(section);
      for (int index = 0; index < vq::count(buffers); ++index) {
        const vqBlockIOBuffer& buffer = buffers[index];
        // Two numberings meet here: the handler gets the position among all the buffers, the table
        // the position within the section. If a section starts at 12, its buffer 3 is handed over
        // as 15 and filed at 3.
        auto handler = std::make_unique<VQCG::BlockOutputDataHandler>(
            &context_, &buffer, compiled_.blockIO.start(section) + index, buffer.getPortIndex(),
            std::make_unique<VQCG::BlockImpl>(buffer.getBlock()), /*hereDefined=*/false);
        store(table, index, std::move(handler));
        // Constant outputs are also listed under their block, by section index. The list is
        // appended to, so a second run would enter the same indices again.
        if (section == BufferSection::Constant)
          model_.getBlockToCGModelIndexMap()[buffer.getBlock()].constantBlockOutputs.push_back(index);
      }
    }
  }

  void makeWorkVectorRecords() {
    // One wrapper serves all the handlers. Shared ownership keeps it alive while any of them holds
    // it, but it refers to the diagram's own map.
    const auto map = std::make_shared<VQCG::DWorkMapImpl>(&compiled_.dworkMap);
    for (int entry = 0; entry < vq::count(compiled_.dworkMap); ++entry) {
      // A work vector without a variable of its own (such as a pluggable Model block's, whose data the referenced
      // model holds) has no data of this model to describe.
      auto handler = std::make_unique<VQCG::DWorkDataHandler>(
          &context_, std::make_unique<VQCG::BlockImpl>(compiled_.dworkMap[entry].block), map, entry,
          /*noInterface=*/compiled_.dworkMap[entry].cgVar == nullptr);
      // Entries without a variable are stored too, which keeps table index and dworkMap index
      // equal.
      store(VQCG::RecordTable::DWork, entry, std::move(handler));
    }
  }

  // A block gets one record however many states it has, filed at its state index: with three
  // states and index 4, it fills entry 4 and adds nothing at 5 or 6.
  void makeContinuousStateRecords() {
    const ZVBCG::ZVBCGVarContainer* states = context_.getCStateCGVars();
    if (!states)
      return;
    for (const VQBlock* block : compiled_.allBlocks()) {
      // The index becomes a table position below, so a negative one has to be turned away here.
      if (block->getCompNumContStates() == 0 || block->getCompContStateIdx() < 0)
        continue;
      auto handler = std::make_unique<VQCG::ContinuousStateDataHandler>(
          &context_, std::make_unique<VQCG::BlockImpl>(block), states, block->getCompContStateIdx());
      store(VQCG::RecordTable::ContinuousState, block->getCompContStateIdx(), std::move(handler));
    }
  }

  /// A zero crossing is filed under its record in the var container of its kind, which holds a block's adjacently.
  void makeZeroCrossingRecords() {
    // The pointer to member lets one loop serve both kinds: it selects the list of the block's
    // indices to which a record is added.
    constexpr struct {
      ZVBCG::ZvbCgVarTypeEnum varType;
      VQCG::RecordTable table;
      std::vector<int> VQCG::BlockRecordIndices::*indices;
      bool isEvent;
    } kKinds[] = {
        {ZVBCG::ZVB_CG_ZCE_VAR, VQCG::RecordTable::ZeroCrossingEvent, &VQCG::BlockRecordIndices::zeroCrossingEvents,
         true},
        {ZVBCG::ZVB_CG_NSZC_VAR, VQCG::RecordTable::NonSampledZeroCrossing,
         &VQCG::BlockRecordIndices::nonSampledZeroCrossings, false},
    };
    for (const auto& kind : kKinds) {
      const ZVBCG::ZVBCGVarContainer* container = context_.getVarContainer(kind.varType);
      if (!container)
        continue;
      // A block with several crossings comes up once for each. If it holds records 5 and 6 of the
      // event container, its zeroCrossingEvents becomes {5, 6}.
      for (int record = 0; record < static_cast<int>(container->getSize()); ++record) {
        const VQBlock* block = container->getVqBlock(record);
        auto handler = std::make_unique<VQCG::ZeroCrossingDataHandler>(
            &context_, std::make_unique<VQCG::BlockImpl>(block), container, record, kind.isEvent);
        store(kind.table, record, std::move(handler));
        (model_.getBlockToCGModelIndexMap()[block].*kind.indices).push_back(record);
      }
    }
  }

private:
  /// The storage class decides where the entry finds the data: in a var group, a global of its own, or the code of a
  /// custom storage class.
  std::unique_ptr<VQCG::DataInterfaceRecord> makeRecord(std::unique_ptr<VQCG::ModelDataRecordHandler> handler) {
    // The class is read before the handler is moved into the record. Without a default label, a
    // compiler can warn when an enumerator has no case.
    switch (handler->getStorageClass()) {
    case ssZVBStorageType::Auto:
    case ssZVBStorageType::ModelDefault:
      return std::make_unique<VQCG::AutoStorageDataInterfaceRecordVQImpl>(std::move(handler), interfaceContext_,
                                                                          &compiled_, isTimingInherited_);
    case ssZVBStorageType::ExportedGlobal:
    case ssZVBStorageType::ImportedExtern:
    case ssZVBStorageType::ImportedExternPointer:
      return std::make_unique<VQCG::BuiltinStorageDataInterfaceRecordVQImpl>(std::move(handler), interfaceContext_,
                                                                             &compiled_, isTimingInherited_);
    case ssZVBStorageType::Custom:
      return std::make_unique<VQCG::CustomStorageDataInterfaceRecordVQImpl>(std::move(handler), interfaceContext_,
                                                                            &compiled_, isTimingInherited_);
    }
    VQ_UNREACHABLE("unknown storage class");
  }

  // Takes over the handler. The record is initialized before the model receives it, so the tables
  // never hold one whose data interface has yet to be set up.
  void store(VQCG::RecordTable table, int index, std::unique_ptr<VQCG::ModelDataRecordHandler> handler) {
    std::unique_ptr<VQCG::DataInterfaceRecord> record = makeRecord(std::move(handler));
    record->initializeDataInterface();
    model_.setRecord(table, index, std::move(record));
  }

  // These are references, so the maker must not outlive the diagram or its context.
  VQCompBD& compiled_;
  ZVBCG::ZVBContext& context_;
  ZVBCG::ZVBInterfaceContext& interfaceContext_;
  VQCG::CGModel& model_;
  bool isTimingInherited_;
};

} // namespace

// The guard comes before the interface builder is dereferenced, since a build without a descriptor
// makes no records.
void makeDataInterfaceRecords(Build& build) {
  VQCompBD& compiled = *build.compiled();
  if (!canGenerateCodeInfo(&compiled))
    return;
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  RecordMaker maker(compiled, context, *context.getZVBInterfaceBuilder()->getZVBInterfaceContext());
  maker.makeBlockOutputRecords();
  maker.makeWorkVectorRecords();
  maker.makeContinuousStateRecords();
  maker.makeZeroCrossingRecords();
}

} // namespace host
