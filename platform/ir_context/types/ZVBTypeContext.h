// The table of the IR types that a build uses, and their ties to the model's data types.
#pragma once

#include "ir/Fwd.h"

#include <map>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class VQBlock;

namespace VQCG {
class CGModel;
}

namespace ZVBCG {

/// The virtual operations need the library's type builder; the owner of the context supplies them.
class ZVBTypeContext {
public:
  explicit ZVBTypeContext(CG::Ctx* ctx);
  virtual ~ZVBTypeContext() = default;

  /// Enters the type, after the types of its parts, and answers its index. Index 0 is `void`, which stands for no type.
  int addCGType(const CG::Type* type);
  /// The same as `addCGType`; -1 for null.
  int getCGIndexForCGType(const CG::Type* type) { return addCGType(type); }
  CG::Type* getCGTypeForIndex(int index) const { return types_.at(index); }
  const std::vector<CG::Type*>& getCGTypes() const { return types_; }

  /// The model data type of the type or of its elements, whatever its qualifiers; -1 when it has none.
  int getVQIndexForCGType(const CG::Type* type) const;
  /// The first tie of a type holds.
  void setVQIndexForCGType(const CG::Type* type, int dataTypeId) { dataTypeIds_.emplace(type, dataTypeId); }

  virtual int getNumVQTypes() const { return 0; }
  /// The type that one value of a model data type is stored with.
  virtual CG::Type* getLowLevelVQType(int /*dataTypeId*/) const { return nullptr; }
  /// Gives each port of the blocks its type.
  virtual void addBlockTypes(std::span<VQBlock* const> /*blocks*/) {}
  /// Writes the table into the code-generation model.
  virtual void populateCGModel(VQCG::CGModel* /*model*/) const {}

  /// The names of the enumerations that variant control expressions use.
  std::set<std::string, std::less<>>& variantControlEnums() { return variantControlEnums_; }

  /// For the structure type of a parameter, the bus type that stands for it after compile.
  const std::map<int, int>& getPostCompStruct2BusTypeIdMap() const { return busByStruct_; }
  void addPostCompBusType(int structId, int busId) { busByStruct_.emplace(structId, busId); }

private:
  std::map<int, int> busByStruct_;
  std::vector<CG::Type*> types_;
  std::unordered_map<const CG::Type*, int> indices_;
  std::unordered_map<const CG::Type*, int> dataTypeIds_;
  std::set<std::string, std::less<>> variantControlEnums_;
};

} // namespace ZVBCG
