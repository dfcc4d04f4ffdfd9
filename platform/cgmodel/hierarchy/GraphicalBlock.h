// A block of the hierarchy map, and the interfaces through which the map reads it.
#pragma once

#include "cgmodel/DataInterfaceRecord.h"
#include "cgmodel/ModelParameter.h"
#include "cgmodel/hierarchy/Port.h"

#include <boost/container/small_vector.hpp>

#include <map>

namespace VQCG {

class CGModel;

/// A tunable parameter of a block, with the entries of the parameter table behind it.
class Parameter {
public:
  virtual ~Parameter() = default;

  virtual const std::string& getName() const = 0;
  virtual const std::vector<ModelParameterPtr>& getModelParameters() const = 0;
  /// Null out of range.
  virtual ModelParameterPtr getModelParameter(std::size_t index) const = 0;
  virtual void addModelParameter(ModelParameterPtr parameter) = 0;
};

struct StateMetadata {
  std::string objectName;
  std::string description;
};

/// The model's records of a block's data. A record that the model lacks is null.
struct BlockRecords {
  using List = std::vector<const DataInterfaceRecord*>;

  List continuousStates;
  List discreteStates;
  List dworks;
  List dataStores;
  ZVB_CORE::DataInterfaces builderDataStores;
  List constantBlockOutputs;
  List nonSampledZeroCrossings;
  List zeroCrossingEvents;
  std::vector<StateMetadata> stateMetadata;
  std::vector<std::shared_ptr<BusSignalInfo>> stateBusSignalInfos;
};

class GraphicalBlockIF {
public:
  /// A block mostly has one port of a kind, which then takes no room of its own.
  using Ports = vq::OwnedList<Port>;
  /// Likewise, a block mostly has one tunable parameter or none.
  using Parameters = boost::container::small_vector<std::shared_ptr<Parameter>, 1>;

  virtual ~GraphicalBlockIF() = default;

  /// As in comments of the generated code: "<S1>/Gain".
  virtual std::string getName() const = 0;
  virtual std::string getVQName() const = 0;
  virtual std::string getSanitizedVQName() const = 0;
  virtual std::string getQID() const = 0;
  virtual std::string getCompactQID() const = 0;
  virtual const VQBlock* getVQBlock() const = 0;
  virtual std::string getBlockPath() const = 0;
  virtual std::string getType() const = 0;
  virtual const std::string& getDescription() const = 0;
  virtual const std::string& getRLSCommentName() const = 0;
  /// 0 for a block with code, 1 for a virtual one, 2 for one that the compile reduced away.
  virtual int getVirtual() const = 0;
  virtual bool getTransformed() const = 0;
  virtual bool getSynthesized() const = 0;
  virtual bool isReduced() const = 0;
  virtual bool isInport() const = 0;
  virtual bool isOutport() const = 0;
  virtual bool isSubsystem() const = 0;
  virtual bool isDataStoreMemory() const = 0;
  virtual CGModel* getCGModel() const = 0;

  virtual const Ports& getDataInputPorts() const = 0;
  virtual const Ports& getDataOutputPorts() const = 0;
  virtual const Ports& getControlInputPorts() const = 0;
  virtual int getNumDataOutputPorts() const = 0;
  virtual int getNumFcnCallOutputPorts() const = 0;

  /// Looks up the regions of the ports and what the queries below answer. A second call does nothing.
  virtual void initializeCodegenInfo() = 0;
  virtual const Parameters& getParameters() const = 0;
  virtual const BlockRecords& getRecords() const = 0;
  virtual bool isMultirate() const = 0;
};

class GraphicalBlock {
public:
  explicit GraphicalBlock(std::unique_ptr<GraphicalBlockIF> impl) : impl_(std::move(impl)) {}
  virtual ~GraphicalBlock() = default;

  GraphicalBlockIF* getImpl() const { return impl_.get(); }

private:
  std::unique_ptr<GraphicalBlockIF> impl_;
};

/// A block whose implementation also has the interface `Face`.
template <class Face>
class BlockWithFace : public GraphicalBlock {
public:
  template <class Impl>
  explicit BlockWithFace(std::unique_ptr<Impl> impl)
      : GraphicalBlock(std::move(impl)), face_(static_cast<Impl*>(getImpl())) {}

  const Face& getFace() const { return *face_; }

private:
  const Face* face_;
};

/// A block that has a separate object with the interface `Companion`.
template <class Companion>
class BlockWithCompanion : public GraphicalBlock {
public:
  BlockWithCompanion(std::unique_ptr<GraphicalBlockIF> impl, std::unique_ptr<Companion> companion)
      : GraphicalBlock(std::move(impl)), companion_(std::move(companion)) {}

  Companion& getCompanion() const { return *companion_; }

private:
  std::unique_ptr<Companion> companion_;
};

class DiscreteStateBlock_ImplIF {
public:
  virtual ~DiscreteStateBlock_ImplIF() = default;
  virtual std::string getStateName() const = 0;
};
using DiscreteStateBlock = BlockWithFace<DiscreteStateBlock_ImplIF>;

/// The object of a state chart that a datum stands for, and how it is logged.
struct LumetraLoggingInfo {
  std::string sourceObjectName;
  int lmid = 0;
  int mode = 0;
};
using LumetraLoggingMap = std::unordered_map<const ZVB_CORE::DataInterface*, LumetraLoggingInfo>;

class LumetraBlock_ImplIF {
public:
  virtual ~LumetraBlock_ImplIF() = default;
  virtual LumetraLoggingMap getLumetraLoggingMap() const = 0;
};
using LMBlock = BlockWithFace<LumetraBlock_ImplIF>;

struct ModelBlockTimingMaps {
  /// From a task of the referenced model to the task of this one that runs it.
  std::map<int, int> childToParentTid;
  /// From a task of this model to its partition. Empty unless the diagram is partitioned.
  std::map<int, int> partitionOfParentTid;
};

class ModelBlockImpl_Interface {
public:
  virtual ~ModelBlockImpl_Interface() = default;
  virtual std::string getReferencedModelName() const = 0;
  virtual bool getIsProtectedModelBlock() const = 0;
  virtual std::string getIdentifier() const = 0;
  virtual ModelBlockTimingMaps getTimingMaps() const = 0;
};
using ModelBlock = BlockWithCompanion<ModelBlockImpl_Interface>;

/// The tasks between which a rate transition passes data.
struct RateData {
  int inputTid = -1;
  int outputTid = -1;
};

class RateTransitionBlockImpl_Interface {
public:
  virtual ~RateTransitionBlockImpl_Interface() = default;
  virtual bool getDataIntegrity() const = 0;
  virtual bool getDataDeterminism() const = 0;
  virtual const RateData* getRateData() const = 0;
  virtual void setRateData(std::unique_ptr<RateData> rateData) = 0;
  virtual const VQBlock* getBlock() const = 0;
  virtual bool hasBeenResolved() const = 0;
  virtual void markAsResolved(bool isResolved) = 0;
};

class RateTransitionBlock : public BlockWithCompanion<RateTransitionBlockImpl_Interface> {
public:
  using BlockWithCompanion::BlockWithCompanion;
};

} // namespace VQCG
