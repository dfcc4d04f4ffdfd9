// One port of a block of the hierarchy map. It is complete from the start but for its regions.
#pragma once

#include "cgmodel/hierarchy/GraphicalBlock.h"
#include "engine/blocks/vqPort.h"

class VqSigHierInfo;

namespace ZVBCG {
class ZVBInterfaceContext;
}

namespace VQCG {

class Port_Impl : public Port {
public:
  /// The port is that of the block's expanded substitute, where it has one.
  Port_Impl(const VQBlock* block, const ZVBInfo* zvbInfo, int index, PortDirection direction);

  std::string getVQName() const override;
  bool getConnected() const override { return fConnected; }
  /// Makes the regions, once.
  void initializeCodegenInfo();

  /// Both texts are empty without an object.
  static StateMetadata getDescriptionFromSignalObject(const krArray* signalObject);
  /// The names inside the port's signal. Null in a build without a code descriptor.
  static std::shared_ptr<BusSignalInfo> getBusSignalInfo(const vqPort* port);
  /// Built once for each hierarchy and context.
  static std::shared_ptr<BusSignalInfo> getBusSignalInfo(const VqSigHierInfo* hierarchy,
                                                         ZVBCG::ZVBInterfaceContext* context);

private:
  const vqPort* findOriginalPort() const;
  void initializeSignalProperties();
  void initializeGraphicalSource(const ZVBInfo* zvbInfo);
  bool generateGraphicalSource() const;
  bool genCanIOIndex() const;

  void initializeRegions();
  int getCanIOIndex(const VqeActSrc& source) const;
  void addRegionToPort(const VqeActSrc* src, int canIdx);
  void addGroundRegion(const VqeActSrc* src, int canIdx);
  void initalizeStructSignalMetadata(const VqeActSrc* src) const;

  const VQBlock* block() const { return fPort->getBlock(); }
  const CGModel* cgModel() const;

  // First, to fill the room behind the members of the port.
  bool fConnected = false;
  bool fCodegenInfoInitialized = false;
  const vqPort* fPort;
  /// For an output of a synthesized block, the drawn port behind it.
  const vqPort* fOriginalPort;
  /// Taken early for a block that the engine may still change; null for any other.
  std::unique_ptr<const std::string> fVQName;
};

} // namespace VQCG
