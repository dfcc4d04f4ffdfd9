// A block whose code comes from a template file, which its record names.
#pragma once

#include "engine/blocks/VQBlock.h"
#include "ir_context/modules/SystemFcnEnum.h"

#include <bitset>

// Keeps what a template file tells about one block: counts of states and zero-crossing items, a
// record index and mostly a width for each, the template's name and the functions it implements.
// The static accessors take a plain block and go through its record, so callers need not hold the
// derived type. A list's count must be set before its entries are filled, because each list starts
// empty. The sorted rates lie outside the record and are built by a separate call.
class BdWriteInfo;

class OpaqueBlk : public VQBlock {
public:
  /// The block from which the engine clones those it uses. It has no record.
  static std::unique_ptr<OpaqueBlk> CreateCoreDefaultOpaqueBlk();
  /// The clone has an empty record.
  std::unique_ptr<OpaqueBlk> Clone() const;

  void ZVB(BdWriteInfo* wrInfo) const override;
  [[nodiscard]] static vqsvDiagnosticImpl* WriteRecDefaults(BdWriteInfo* wrInfo);

  /// The rates of the block, each once and fastest first, with the constant rate last.
  void buildSortedRateList();
  // Empty until buildSortedRateList has run. The reference is to the member itself, so a later
  // rebuild changes what the holder sees.
  const std::vector<const Rate*>& getSortedRateList() const { return sortedRates_; }

  // The record of an opaque block. Setting a count discards the entries; those of the new list hold -1.
  [[nodiscard]] static vqsvDiagnosticImpl* SetNumContStates(const VQBlock* block, int count);
  static int GetNumContStates(const VQBlock* block) { return vq::count(record(block).contStates); }
  // Needs an earlier SetNumContStates. After a count of 2, for example, entries 0 and 1 exist with
  // index and width -1; setting the count again drops whatever was stored here.
  static void SetContStateRecIdx(const VQBlock* block, int i, int value) { contState(block, i).recordIndex = value; }
  static int GetContStateRecIdx(const VQBlock* block, int i) { return contState(block, i).recordIndex; }
  static void SetContStateWidth(const VQBlock* block, int i, int value) { contState(block, i).width = value; }
  static int GetContStateWidth(const VQBlock* block, int i) { return contState(block, i).width; }

  [[nodiscard]] static vqsvDiagnosticImpl* SetNumNSZCs(const VQBlock* block, int count);
  static int GetNumNSZCs(const VQBlock* block) { return vq::count(record(block).nonSampledZCs); }
  static void SetNSZCRecIdx(const VQBlock* block, int i, int value) { nonSampledZC(block, i).recordIndex = value; }
  static int GetNSZCRecIdx(const VQBlock* block, int i) { return nonSampledZC(block, i).recordIndex; }
  static void SetNSZCWidth(const VQBlock* block, int i, int value) { nonSampledZC(block, i).width = value; }
  static int GetNSZCWidth(const VQBlock* block, int i) { return nonSampledZC(block, i).width; }

  [[nodiscard]] static vqsvDiagnosticImpl* SetNumZCEs(const VQBlock* block, int count);
  static int GetNumZCEs(const VQBlock* block) { return vq::count(record(block).zcEvents); }
  static void SetZCERecIdx(const VQBlock* block, int i, int value) { zcEvent(block, i).recordIndex = value; }
  static int GetZCERecIdx(const VQBlock* block, int i) { return zcEvent(block, i).recordIndex; }
  static void SetZCEWidth(const VQBlock* block, int i, int value) { zcEvent(block, i).width = value; }
  static int GetZCEWidth(const VQBlock* block, int i) { return zcEvent(block, i).width; }

  [[nodiscard]] static vqsvDiagnosticImpl* SetNumBlkZcRecs(const VQBlock* block, int count);
  static int GetNumBlkZcRecs(const VQBlock* block) { return vq::count(record(block).blockZcRecords); }
  // These entries have an index accessor only; the width that they share with the other lists
  // through Entry stays out of the public interface.
  static void SetBlkZcRecIdx(const VQBlock* block, int i, int value) { blockZcRecord(block, i).recordIndex = value; }
  static int GetBlkZcRecIdx(const VQBlock* block, int i) { return blockZcRecord(block, i).recordIndex; }

  // Refers into the record, so a later SetBlockFileName shows through it; copy the name to keep
  // the old one. An empty optional means that no name is set.
  static const std::optional<std::string>& GetBlockFileName(const VQBlock* block) { return record(block).functionName; }
  static void SetBlockFileName(const VQBlock* block, std::optional<std::string> name) {
    record(block).functionName = std::move(name);
  }
  /// Notes that the template implements a kind of system function.
  static void SetBlockMethodeExists(const VQBlock* block, int fcnType);
  // One-way: no accessor here turns the flag off again.
  static void SetBlockInstanceSetupExists(const VQBlock* block) { record(block).hasInstanceSetup = true; }

private:
  struct Entry {
    int recordIndex = -1;
    int width = -1;
  };
  struct Record {
    std::optional<std::string> functionName;
    std::vector<Entry> contStates;
    std::vector<Entry> nonSampledZCs;
    std::vector<Entry> zcEvents;
    std::vector<Entry> blockZcRecords;
    bool hasInstanceSetup = false;
    // One bit for each kind of system function, so noting the same kind twice changes nothing.
    std::bitset<VQCG::NUM_SYSTEM_FCNS> methods;
  };

  OpaqueBlk();

  // Yields a mutable record even from a const block, which is why the setters can take const
  // pointers. The parameter type does not ensure that the block is opaque or has a record; the
  // caller must.
  static Record& record(const VQBlock* block);
  static Entry& contState(const VQBlock* block, int csIdx);
  static Entry& nonSampledZC(const VQBlock* block, int zcIdx);
  static Entry& zcEvent(const VQBlock* block, int zcIdx);
  static Entry& blockZcRecord(const VQBlock* block, int BlkZcRecIdx);
  static vqsvDiagnosticImpl* resize(std::vector<Entry>& entries, int count);

  // Null in the core default block. Being a unique_ptr, it rules out implicit copying, so Clone
  // has to supply the new block's own record.
  std::unique_ptr<Record> record_;
  std::vector<const Rate*> sortedRates_;
};
