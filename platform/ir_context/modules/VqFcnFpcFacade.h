// What IR construction asks about the prototypes of callable functions and subsystems.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace CG {
class Fcn;
class Type;
} // namespace CG

namespace vq::fcncall {
class CompVequorFunction;
}

namespace VQCG {
class SystemFcns;
}

namespace ZVBCG {

class ZVBCGModule;

struct VqFcnFpcSpec {
  /// In prototype order. A callable function's leaves out the output that it returns.
  std::vector<std::string> argNames;
  /// One for each name, null for the default way of passing it; empty when types are not controlled.
  std::vector<CG::Type*> argTypes;
  /// Among the outputs; -1 for none.
  int returnArgIdx = -1;
  /// Empty when the function keeps its own name.
  std::string fcnName;
};

/// The specs made in a build. Each keeps its address, also when a system gets a new one.
class VqFcnFpcSpecs {
public:
  /// Null when the system has none.
  const VqFcnFpcSpec* find(const VQCG::SystemFcns* system) const {
    const auto found = bySystem_.find(system);
    return found == bySystem_.end() ? nullptr : found->second;
  }
  const VqFcnFpcSpec* store(const VQCG::SystemFcns* system, VqFcnFpcSpec spec) {
    return bySystem_[system] = &systemSpecs_.emplace_back(std::move(spec));
  }

  std::map<const vq::fcncall::CompVequorFunction*, VqFcnFpcSpec> byFunction;

private:
  std::deque<VqFcnFpcSpec> systemSpecs_;
  std::map<const VQCG::SystemFcns*, const VqFcnFpcSpec*> bySystem_;
};

/// A prototype, applied to the arguments of one IR function.
struct FcnFpcInfo {
  /// The prototype position of each argument in canonical order; -1 for one that has none.
  std::vector<int> ioMap;
  std::vector<CG::Type*> types;
  int returnArgIdx = -1;
  std::string fcnName;
};

class VqFcnFpcFacade {
public:
  virtual ~VqFcnFpcFacade() = default;

  virtual bool isFpcEnabled() const = 0;
  virtual bool isVqFcnFpcCached(const vq::fcncall::CompVequorFunction* function) const = 0;
  virtual bool isVqFcnFpcCached(std::string_view codeName) const = 0;
  /// Such as "y = f(const *u,v)". The function's spec must be cached.
  virtual std::string toString(const vq::fcncall::CompVequorFunction* function) const = 0;
  /// Nothing when the IR function has no prototype. `module` may be null.
  virtual std::optional<FcnFpcInfo> getNonSystemFcnFpcInfo(CG::Fcn& fcn, ZVBCGModule* module) = 0;
  /// Marks the canonical argument at `index` of a defined function as the one that it returns.
  virtual void updateCanonicalIO(std::string_view name, int index) = 0;
  virtual vq::fcncall::CompVequorFunction* getVqFcnOrNullUsingCGName(std::string_view codeName) const = 0;
};

} // namespace ZVBCG
