// The ports of a graphical block, and the regions of other signals that feed them.
#pragma once

#include "descriptor/Element.h"
#include "support/Facts.h"
#include "support/OwnedList.h"

#include <optional>

namespace VQCG {

/// The names inside a bus signal.
struct BusSignalInfo {
  /// Empty for the signal itself.
  std::string name;
  std::vector<std::shared_ptr<BusSignalInfo>> children;
};

/// The part of one source that feeds a port. The virtual queries concern special kinds of region.
class Region {
public:
  virtual ~Region() = default;

  /// Null for a source that the descriptor leaves out.
  ZVB_CORE::DataInterface* getDataInterface() const { return dataInterface_; }
  const std::string& getSource() const { return source_; }
  int getOffset() const { return offset_; }
  int getLength() const { return length_; }
  std::int64_t getBusSelectionIdx() const { return busSelectionIdx_; }
  /// Empty for a scalar.
  const std::vector<int>& getDimensions() const { return dimensions_.get(kScalar); }
  int getFunctionArgumentIdx() const { return functionArgumentIdx_; }

  virtual std::string getBusSelElIdx() const { return {}; }
  virtual std::string getBusSelElCGTypeId() const { return {}; }
  virtual int getGroundDataTypeIdx() const { return -1; }
  virtual std::string getGroundLabel() const { return {}; }
  virtual bool getGroundIsComplex() const { return false; }
  virtual bool getGroundIsSynthesized() const { return false; }

protected:
  ZVB_CORE::DataInterface* dataInterface_ = nullptr;
  std::string source_;
  int offset_ = 0;
  int length_ = 0;
  int busSelectionIdx_ = -1;
  int functionArgumentIdx_ = -1;
  /// Most regions are scalars, whose dimensions take no room.
  vq::SparseFact<std::vector<int>> dimensions_;

private:
  static inline const std::vector<int> kScalar;
};

/// An output port, by the place of its block in the hierarchy map.
struct GraphicalPortIndex {
  int system = -1;
  int block = -1;
  int port = -1;

  bool operator==(const GraphicalPortIndex&) const = default;
};

class Port {
public:
  /// A port is mostly fed by one source, whose region then takes no room of its own.
  using Regions = vq::OwnedList<Region>;

  explicit Port(int index) : index_(index) {}
  virtual ~Port() = default;

  /// The name of the port block behind a subsystem's port.
  virtual std::string getVQName() const = 0;
  virtual bool getConnected() const = 0;

  int getIndex() const { return index_; }
  int getOriginalPortIndex() const { return originalPortIndex_; }
  bool getTestPoint() const { return testPoint_; }
  bool getMdlRefSimLoggableTestPoint() const { return mdlRefSimLoggableTestPoint_; }
  bool getLogged() const { return logged_; }
  const std::string& getGraphicalSignalName() const { return rare_.get(kNothingRare).graphicalSignalName; }
  const std::string& getSignalLabel() const { return rare_.get(kNothingRare).signalLabel; }
  const std::string& getDescription() const { return rare_.get(kNothingRare).description; }
  const std::optional<GraphicalPortIndex>& getGrSrcPortIdx() const { return rare_.get(kNothingRare).graphicalSource; }
  /// Null unless the port carries a bus.
  const BusSignalInfo* getBusSignalInfo() const { return rare_.get(kNothingRare).busSignalInfo.get(); }
  const Regions& getRegions() const { return regions_; }

protected:
  /// Most signals have neither a name nor a description, few carry a bus, and only the inputs of some subsystems
  /// know the block that feeds them: these take room only where one of them is set.
  struct Rare {
    std::string graphicalSignalName;
    std::string signalLabel;
    std::string description;
    std::optional<GraphicalPortIndex> graphicalSource;
    std::shared_ptr<BusSignalInfo> busSignalInfo;
  };
  void setTexts(std::string graphicalSignalName, std::string signalLabel, std::string description) {
    if (!graphicalSignalName.empty() || !signalLabel.empty() || !description.empty()) {
      Rare& rare = rare_.own(kNothingRare);
      rare.graphicalSignalName = std::move(graphicalSignalName);
      rare.signalLabel = std::move(signalLabel);
      rare.description = std::move(description);
    }
  }
  void setGraphicalSource(GraphicalPortIndex source) { rare_.own(kNothingRare).graphicalSource = source; }
  void setBusSignalInfo(std::shared_ptr<BusSignalInfo> info) {
    if (info)
      rare_.own(kNothingRare).busSignalInfo = std::move(info);
  }

  // The small members come last, so that those of a subclass may fill the room behind them.
  Regions regions_;

private:
  static inline const Rare kNothingRare;
  vq::SparseFact<Rare> rare_;

protected:
  int index_;
  int originalPortIndex_ = -1;
  bool testPoint_ = false;
  bool mdlRefSimLoggableTestPoint_ = false;
  bool logged_ = false;
};

} // namespace VQCG
