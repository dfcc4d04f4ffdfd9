// Copies a structure-valued parameter, such as an initial condition, into the leaves of a virtual bus that enters the
// block: each leaf from the matching field, region by region, and leaves that the structure lacks from ground.
#pragma once

#include "engine/Fwd.h"
#include "ir_context/blocks/BlockFunction.h"

#include <map>
#include <string>

class VqBusActSrcMgr;
namespace vqec {
class VQCompBus;
}

class ZVBCGBusParameterBlock : public ZVBCG::ZVBCGCtx {
public:
  /// `prmIdx` is the block's run-time parameter that holds the structure.
  ZVBCGBusParameterBlock(ZVBCG::ZVBBlock* blockObject, const VQBlock* block, int prmIdx);

  /// Appends the assignments for the virtual bus at that input to the function under construction.
  void BuildCGIRForVirtualBusParameter(int inputPortIdx);
  /// One level of the bus; `pathPrefix` is the dotted path of `bus` in the structure.
  void BuildCGIRForVirtualBusParameters(int inputPortIdx, const vqec::VQCompBus* bus, const VqBusActSrcMgr* actSrcMgr,
                                        const vqParam* icParam, const std::map<std::string, int>& fieldMap,
                                        const std::string& pathPrefix);
  /// Copies a sub-structure of the parameter whose type differs from that of a non-virtual sub-bus into its variable.
  void BuildCGIRForPartialNVBusParameter(DTypeId paramDataTypeId, DTypeId destDataTypeId, CG_Obj* dest,
                                         const std::string& pathPrefix);
  /// Narrows each object that is not null by the dotted path.
  void AppendPathToCGObj(const std::string& path, CG_Obj** destObj, CG_Obj** paramObj) const;
  /// Narrows the destination by `destPath` and the parameter by `paramPath`, each only when its path is not empty.
  void AppendPathToCGObj(const std::string& destPath, CG_Obj** destObj, const std::string& paramPath,
                         CG_Obj** paramObj) const;

  const VQBlock* getVQBlock() const { return fBlock; }
  ZVBCG::ZVBBlock* getZVBBlock() const { return fZVBBlock; }

private:
  void buildNonVirtualSubBus(int inputPortIdx, const vqec::VQCompBus* element, std::span<const VqeActSrc> sources,
                             const vqParam* icParam, const std::string& path);
  void buildLeaf(int inputPortIdx, std::span<const VqeActSrc> sources, const vqParam* icParam,
                 const std::map<std::string, int>& fieldMap, const std::string& path);
  /// The variable of one source region, from whichever listener answers the compile event.
  CG::Var* destinationFor(int inputPortIdx, const VqeActSrc& source) const;
  CG_Obj* parameterAt(const std::string& path) const;
  CG_Obj* read(CG_Obj* place) const;
  CG_Obj* convert(CG_Obj* parameter, std::int64_t first, std::int64_t width, DTypeId type) const;
  CG_Obj* groundConstant(DTypeId type) const;

  const VQBlock* fBlock;
  ZVBCG::ZVBBlock* fZVBBlock;
  const DataTypeTable* fTable;
  int fPrmIdx;
};
