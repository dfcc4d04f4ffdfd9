// The block through which a root Inport calls a function. Its one input is drawn from that Inport.
#pragma once

#include "engine/blocks/VQBlock.h"
#include "ir_context/modules/SystemFcnEnum.h"

class RootInportFcGenBlock;
namespace vqs::writer {
class blockDiagram;
}
namespace ZVBCG {
class ZVBContext;
}

class RootInportFcGenCompBlock {
public:
  explicit RootInportFcGenCompBlock(RootInportFcGenBlock* block) : mRootInportFcGenBlock(block) {}
  virtual ~RootInportFcGenCompBlock() = default;

  /// Registers an identifier for each of the block's methods, and names the tasks that run it.
  virtual void registerTaskNames(ZVBInfo* info) = 0;
  /// Builds the block's code in the IR.
  virtual void ZVBCG(const ZVBCG::ZVBContext* context) const = 0;
  virtual std::string getEntryPointBaseName(const VQRootBD* diagram) const = 0;

protected:
  RootInportFcGenBlock* mRootInportFcGenBlock;
};

class RootInportFcGenBlock : public VQBlock {
public:
  struct Method {
    VQCG::SystemFcnEnum kind;
    std::string suffix;
  };

  RootInportFcGenBlock();

  /// The generator that a root Inport feeds, or null.
  static RootInportFcGenBlock* findFor(const VQBlock* inport);
  /// A model of exported functions that no other model refers to.
  static bool isTopLevelExportFcnDiagram(const VQRootBD* diagram);

  VQBlock* getInportBlock() const;
  /// False when the calls come at a periodic rate.
  bool isAsynchronous() const;
  /// The engine compiles a generator of asynchronous calls as an asynchronous block function.
  bool getCompIsAsyncBFunc() const { return isAsynchronous(); }
  /// The output function; in a referenced model also the functions that enable and disable it.
  std::vector<Method> getMethods() const;

  /// Null until the library has given it one.
  RootInportFcGenCompBlock* getCompBlock() const { return compBlock_.get(); }
  void setCompBlock(std::unique_ptr<RootInportFcGenCompBlock> compBlock) { compBlock_ = std::move(compBlock); }

  /// Writes "TaskName" for the output function, and "<kind>TaskName" for each other.
  void writeTaskNamesForZVBFile(vqs::writer::blockDiagram* writer) const;

  std::map<VQCG::SystemFcnEnum, std::string> taskNames;

private:
  std::unique_ptr<RootInportFcGenCompBlock> compBlock_;
};
