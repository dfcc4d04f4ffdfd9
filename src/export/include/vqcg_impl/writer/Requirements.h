// The requirement texts that an object inherits, collected for the comment above its generated function.
#pragma once

#include "engine/Fwd.h"

#include <string_view>
#include <unordered_map>

/// Objects are known by their handles.
class ZVBGen_ReqMgr {
public:
  /// The position of the first entry for a handle, or -1.
  int find(double handle) const;
  /// Empty when nothing was collected.
  std::u16string findInherited(double handle) const;
  /// Appends an empty entry and returns its position.
  int create(double handle);
  /// Adds the requirements of `source` to those of `target`, in a form that can stand inside a block comment.
  void cat(double target, double source, std::string_view sourceName);

private:
  std::vector<std::u16string> texts_;
  std::unordered_map<double, int> positions_;
};

[[nodiscard]] vqsvDiagnosticImpl* ZVBInfoCreateReqMgr(ZVBInfo* info);
void ZVBInfoDestroyReqMgr(ZVBInfo* info);

/// The requirement text of one object; empty when it has none or the requirements function fails.
std::u16string krGetObjReqsString(double handle);
