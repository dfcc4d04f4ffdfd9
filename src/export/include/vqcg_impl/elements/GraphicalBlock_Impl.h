// One block of the hierarchy map. It knows its identity and ports from the start, and its data once it is linked.
#pragma once

#include "cgmodel/hierarchy/GraphicalBlock.h"
#include "engine/Fwd.h"
#include "support/Facts.h"

#include <boost/container/flat_map.hpp>

#include <memory>

namespace VQCG {

class ParameterVQImpl;

class GraphicalBlock_Impl : public GraphicalBlockIF {
public:
  /// The wrappers by their parameters. A block has a parameter or two: a sorted vector takes less room than a hash
  /// table.
  using ParameterMap = boost::container::flat_map<const vqParam*, std::shared_ptr<ParameterVQImpl>>;

  GraphicalBlock_Impl(const VQBlock* block, const ZVBInfo* zvbInfo);

  /// The wrapper at a block's place in the map, or null.
  static GraphicalBlock_Impl* find(const VQBlock* block);

  std::string getName() const override;
  std::string getVQName() const override;
  std::string getSanitizedVQName() const override;
  std::string getQID() const override;
  std::string getCompactQID() const override;
  const VQBlock* getVQBlock() const override { return fBlock; }
  std::string getBlockPath() const override;
  std::string getType() const override;
  const std::string& getDescription() const override { return fTexts.get(kNoTexts).description; }
  const std::string& getRLSCommentName() const override { return fTexts.get(kNoTexts).rlsCommentName; }
  int getVirtual() const override { return fVirtuality; }
  bool getTransformed() const override { return fIsTransformed; }
  bool getSynthesized() const override;
  bool isReduced() const override { return fIsReduced; }
  bool isInport() const override;
  bool isOutport() const override;
  bool isSubsystem() const override;
  bool isDataStoreMemory() const override;
  CGModel* getCGModel() const override;

  const Ports& getDataInputPorts() const override { return fDataInputPorts; }
  const Ports& getDataOutputPorts() const override { return fDataOutputPorts; }
  const Ports& getControlInputPorts() const override { return fControlInputPorts; }
  int getNumDataOutputPorts() const override { return fNumDataOutputPorts; }
  int getNumFcnCallOutputPorts() const override { return fNumFcnCallOutputPorts; }

  void initializeCodegenInfo() override;
  /// Only the first step of the above: gives the ports their regions, once.
  void initializePorts();
  const Parameters& getParameters() const override { return fParameters; }
  /// Made on each call: only lookup tables ask, and a model has a block of the map for each of its blocks.
  ParameterMap getParameterMap() const;
  const BlockRecords& getRecords() const override;
  bool isMultirate() const override { return fIsMultirate; }

protected:
  virtual void initializeBlockParameters();
  /// Called for each work vector that is no discrete state. The record may be null.
  virtual void dworkCallback(const DataInterfaceRecord* /*record*/, int /*recordIndex*/) {}
  /// Called for each region of each data output. The entry may be null.
  virtual void blockOutputCallback(const ZVB_CORE::DataInterface* /*dataInterface*/, int /*output*/) {}

  /// The block that has the states and work vectors: for a chart, its block function.
  const VQBlock* getDataBlock() const;

  const VQBlock* fBlock;

private:
  void makeTransformedPorts(const ZVBInfo* zvbInfo);
  void makePorts(const ZVBInfo* zvbInfo);
  void makeOutputPorts(const ZVBInfo* zvbInfo);
  void initializeRLSCommentName();
  void initializeDescription();

  void initializeDiscreteStates();
  void addDiscreteStatesOf(const VQBlock* block);
  void initializeDWorks();
  void processStateMetadata(const VQBlock* block, int dwork, bool isDiscreteState);
  void initializeDataStores();
  void addDataStore(const VQBlock* memory);
  void initializeSolverAndConstantRecords();
  void addParameter(const vqParam* tableParameter, const vqParam* parameter);
  /// Made when the first record is added.
  BlockRecords& records();
  void initializeModelParameter(Parameter& parameter, const vqParam* tableParameter) const;

  /// Few blocks have a description, and only those of shared functions a comment name.
  struct Texts {
    std::string rlsCommentName;
    std::string description;
  };
  static const Texts kNoTexts;

  int fVirtuality;
  int fNumDataOutputPorts = 0;
  int fNumFcnCallOutputPorts = 0;
  bool fIsReduced;
  bool fIsTransformed = false;
  bool fPortsInitialized = false;
  bool fCodegenInfoInitialized = false;
  bool fIsMultirate = false;
  vq::SparseFact<Texts> fTexts;

  Ports fDataInputPorts;
  Ports fDataOutputPorts;
  Ports fControlInputPorts;

  /// Each a `ParameterVQImpl`, in the order in which they were found.
  Parameters fParameters;
  /// Most blocks have no records, and a model has a block of the map for each of its blocks.
  std::unique_ptr<BlockRecords> fRecords;
};

/// A synthesized block may change or go before the map is read, so its names are taken when it is made. It has the QID
/// of the block that it replaces.
class InsertedBlock : public GraphicalBlock_Impl {
public:
  using GraphicalBlock_Impl::GraphicalBlock_Impl;

  std::string getName() const override { return fName; }
  std::string getVQName() const override { return fVQName; }
  std::string getSanitizedVQName() const override;
  std::string getQID() const override { return fQID; }
  std::string getBlockPath() const override { return fBlockPath; }
  std::string getType() const override { return fType; }

private:
  std::string getQIDOfOriginalBlock() const;

  std::string fName = GraphicalBlock_Impl::getName();
  std::string fVQName = GraphicalBlock_Impl::getVQName();
  std::string fQID = getQIDOfOriginalBlock();
  std::string fType = GraphicalBlock_Impl::getType();
  std::string fBlockPath = GraphicalBlock_Impl::getBlockPath();
};

} // namespace VQCG
