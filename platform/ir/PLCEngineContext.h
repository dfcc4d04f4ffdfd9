// What the code generator for programmable logic controllers asks of a build, and is told by it.
#pragma once

#include "support/Facts.h"

#include <string>
#include <vector>

namespace CG {

class PLCEngineContext {
public:
  /// One instance of a function block.
  struct IdRecord {
    std::string id;
    std::string qid;
    std::string path;
    bool operator==(const IdRecord&) const = default;
  };

  void registerPLCIdRecord(IdRecord record) { idRecords_.push_back(std::move(record)); }
  void registerLumetraPLCIdRecord(IdRecord record) { chartIdRecords_.push_back(std::move(record)); }
  const std::vector<IdRecord>& getIdRecords() const { return idRecords_; }
  const std::vector<IdRecord>& getChartIdRecords() const { return chartIdRecords_; }

  bool isActive = true;
  bool needsModuleInstanceInfo = true;
  VQ_KEYS(isActive, needsModuleInstanceInfo)

private:
  std::vector<IdRecord> idRecords_;
  std::vector<IdRecord> chartIdRecords_;
};

} // namespace CG
