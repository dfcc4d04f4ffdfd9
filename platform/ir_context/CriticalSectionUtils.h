// The registry of the functions and variables that take part in data protection.
#pragma once

#include "ir_context/variables/VarSet.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace CG {
class Fcn;
}

namespace ZVBCG {

// Plain store that neither checks nor links what it is given. The setters fill it and the getters
// hand out references to the live containers, so a reference taken early also shows later entries.
class CriticalSectionUtils {
public:
  struct SectionType {
    std::string id;
    std::string name;
    std::string protectionKind;
    std::string start;
    std::string end;
    std::string taskStart;
    std::string taskEnd;
  };
  // One pair of variable and task. An inport that tasks 0 and 1 both use takes two entries.
  struct InportUse {
    CG::Var* inport;
    size_t task;
    /// The copy that the task reads in place of the inport; null in the list of critical inports.
    CG::Var* cache = nullptr;
  };

  // Holds a single type: a second call replaces the first.
  void registerCriticalSectionType(SectionType type) { type_ = std::move(type); }
  // The id is stored as given, without a comparison with the registered type. Marking the same
  // function again replaces its id.
  void markTaskExecutionFunctionAsCritical(const CG::Fcn* fcn, std::string typeId) {
    criticalFcns_[fcn] = std::move(typeId);
  }
  void setFcnTaskId(const CG::Fcn* fcn, size_t task) { fcnTasks_[fcn] = task; }
  void markFcnAsExemptFromDataProtection(const CG::Fcn* fcn) { exemptFcns_.insert(fcn); }
  // Appends without looking for an equal entry, so repeated calls give repeated entries in call
  // order. The initializer leaves out the cache, which therefore stays null.
  void markInportVarAsCriticalForTask(CG::Var* inport, size_t task) { criticalInports_.push_back({inport, task}); }
  void registerGlobalCacheVarForTask(CG::Var* inport, size_t task, CG::Var* cache) {
    caches_.push_back({inport, task, cache});
  }
  void markOutportVarAsCritical(CG::Var* outport) { criticalOutports_.insert(outport); }

  // Empty until a type has been registered, so test it before reading the value.
  const std::optional<SectionType>& getCriticalSectionType() const { return type_; }
  const auto& getCriticalFcns() const { return criticalFcns_; }
  const auto& getFcnTaskIds() const { return fcnTasks_; }
  const auto& getExemptFcns() const { return exemptFcns_; }
  const std::vector<InportUse>& getCriticalInports() const { return criticalInports_; }
  const std::vector<InportUse>& getGlobalCaches() const { return caches_; }
  const VarSet& getCriticalOutports() const { return criticalOutports_; }

private:
  std::optional<SectionType> type_;
  std::unordered_map<const CG::Fcn*, std::string> criticalFcns_;
  std::unordered_map<const CG::Fcn*, size_t> fcnTasks_;
  std::unordered_set<const CG::Fcn*> exemptFcns_;
  std::vector<InportUse> criticalInports_;
  std::vector<InportUse> caches_;
  VarSet criticalOutports_;
};

} // namespace ZVBCG
