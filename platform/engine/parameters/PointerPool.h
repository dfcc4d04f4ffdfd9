// The data that pointer-typed values point to, and what code generation notes about the structures that hold them.
#pragma once

#include "engine/parameters/VqArray.h"
#include "support/Checksum.h"

#include <deque>
#include <map>
#include <string>

class vqParam;

namespace vqpointerutil {

/// A pointer's storage holds a handle into the pool and no address, so equal data gives equal bytes on every run.
class PointerPool {
public:
  using Handle = std::uint64_t;

  /// The pool of the current build.
  static PointerPool& GetPool();

  Handle add(VqArray pointee);
  /// What the pointer stored at `storage` points to; null for a null pointer.
  const VqArray* find(const void* storage) const;
  /// Empty for a null pointer.
  std::vector<std::int64_t> getDims(const void* storage) const;

private:
  std::deque<VqArray> pointees_;
  std::map<vqChecksumValue, Handle> handles_;
};

} // namespace vqpointerutil

namespace VQCG {

class VequorPointerParameterMaps {
public:
  /// How a structure with pointer fields is initialized, by field index.
  struct InitInfo {
    std::map<int, const vqParam*> synthesizedParameters;
    std::map<int, std::string> scalarFieldValues;
  };

  void addSynthRTPForPtrParam(const vqParam* structure, int field, const vqParam* synthesized);
  void addScalarFieldValueForPtrParam(const vqParam* structure, int field, std::string text);
  /// Forgets a synthesized parameter, and with the last of them its structure.
  void removeSynthRTP(const vqParam* synthesized);

  bool isSynthesizedParamForVequorPointer(const vqParam* parameter) const { return origins_.contains(parameter); }
  /// Null for a parameter without pointer fields.
  const InitInfo* findInitInfo(const vqParam* structure) const;

private:
  std::map<const vqParam*, InitInfo> initInfos_;
  /// The structure and the field of each synthesized parameter.
  std::map<const vqParam*, std::pair<const vqParam*, int>> origins_;
};

} // namespace VQCG
