// Narrow views of an engine block and of the diagram's work vectors, for the handlers of model data.
#pragma once

#include "engine/blocks/VQBlock.h"

#include <string>

namespace VQCG {

// Puts the few compile-time facts that data handlers ask of a block, and the table that locates
// work vectors, behind abstract classes with thin forwarding implementations. A table entry yields
// a block and a work vector index, and that index, not the entry, is what the block view's work
// vector queries take. Nothing is cached or owned here, so answers follow the engine's current
// state.
class BlockIF {
public:
  // Handlers hold the view as `std::unique_ptr<BlockIF>`, so deletion goes through this base and
  // needs the virtual destructor.
  virtual ~BlockIF() = default;

  virtual const VQBlock* getBlock() const = 0;
  virtual InternalBlockTypeEnum getBlockType() const = 0;
  virtual DWorkOrigin getCompDWorkOrigin(int dwork) const = 0;
  virtual const Rate* getCompBlockRate() const = 0;
  virtual const vqDWorkRec& getCompDWorkRecord(int dwork) const = 0;
  virtual bool getCompDWorkGlobalDSM(int dwork) const = 0;
  virtual bool getCompDWorkSharedLocalDSM(int dwork) const = 0;
  virtual bool getCompDWorkSharedLocalDSMForSubmodel(int dwork) const = 0;
  // A zero-crossing event gets a data interface only when this is above 0.
  virtual int getCompNumZCEvents() const = 0;
  virtual std::string getCompOutputPortZVBSignalIdentifier(int port) const = 0;
  virtual std::string getCompDWorkZVBStorageTypeQualifier(int dwork) const = 0;
};

class BlockImpl final : public BlockIF {
public:
  explicit BlockImpl(const VQBlock* block) : fBlock(block) {}

  const VQBlock* getBlock() const override { return fBlock; }
  InternalBlockTypeEnum getBlockType() const override { return fBlock->getBlockType(); }
  DWorkOrigin getCompDWorkOrigin(int dwork) const override { return fBlock->getCompDWorkOrigin(dwork); }
  const Rate* getCompBlockRate() const override { return fBlock->getBlockRate(); }
  const vqDWorkRec& getCompDWorkRecord(int dwork) const override { return fBlock->getCompDWork(dwork); }
  bool getCompDWorkGlobalDSM(int dwork) const override { return getCompDWorkRecord(dwork).isGlobalDSM; }
  bool getCompDWorkSharedLocalDSM(int dwork) const override { return getCompDWorkRecord(dwork).isSharedLocalDSM; }
  bool getCompDWorkSharedLocalDSMForSubmodel(int dwork) const override {
    return getCompDWorkRecord(dwork).isSharedLocalDSMForSubmodel;
  }
  int getCompNumZCEvents() const override { return fBlock->getCompNumZCEvents(); }
  std::string getCompOutputPortZVBSignalIdentifier(int port) const override {
    // `port` must name an existing output port, because the result is dereferenced directly.
    return fBlock->getOutputPort(port)->getZVBSignalIdentifier();
  }
  std::string getCompDWorkZVBStorageTypeQualifier(int dwork) const override {
    return getCompDWorkRecord(dwork).typeQualifier;
  }

private:
  // Borrowed and never null-checked; the block must outlive this view.
  const VQBlock* fBlock;
};

/// An entry is a position in the diagram's table of work vectors.
class DWorkMapIF {
public:
  virtual ~DWorkMapIF() = default;

  /// The work vector's index in its block.
  virtual int getIDW(int entry) const = 0;
  virtual CG::Var* getCGVar(int entry) const = 0;
  virtual const VQBlock* getBlock(int entry) const = 0;
};

class DWorkMapImpl final : public DWorkMapIF {
public:
  explicit DWorkMapImpl(const std::vector<vqDWorkMap>* map) : fMap(map) {}

  // `entry` must lie within the table, as `[]` does not check it. If entry 5 holds `dworkIdx` 2,
  // the result is 2.
  int getIDW(int entry) const override { return (*fMap)[entry].dworkIdx; }
  CG::Var* getCGVar(int entry) const override { return (*fMap)[entry].cgVar; }
  const VQBlock* getBlock(int entry) const override { return (*fMap)[entry].block; }

private:
  // Borrowed, so the table must outlive this map. Its order must also stay fixed:
  // `DWorkDataHandler` stores the work vector index at construction but looks up the variable by
  // entry later.
  const std::vector<vqDWorkMap>* fMap;
};

} // namespace VQCG
