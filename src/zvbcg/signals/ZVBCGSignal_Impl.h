// Finds the IR variable that holds a signal, and makes the variable of a block input that has none of its own.
#pragma once

#include "engine/connectivity/Regions.h"
#include "ir_context/variables/DataConnector.h"
#include "ir_context/variables/ExprOutputVarOpt.h"
#include "vqcg_impl/signals/SourceSignal.h"

namespace ZVBCG {

/// Serves one port of one block, as the function of `system` sees it.
class ZVBCGSignal_Impl {
public:
  /// A source variable, and the width of all of it.
  struct Source {
    CG::Var* var;
    std::int64_t width;
  };

  ZVBCGSignal_Impl(const VQBlock* block, int port, VQCG::ExprOutputVarOpt option);
  ZVBCGSignal_Impl(const VQBlock* block, int port, const bdCompInfo* system, VQCG::ExprOutputVarOpt option);

  /// Null for a signal without storage, such as a function call.
  CG::Var* getVarForSignalType(const VQCG::SignalBase& signal, const vqPort* source) const;
  /// The source's own variable where that will do, else a new one with a connector. Null for a port without a type.
  CG::Var* resolveInputVar() const;

  /// A new variable for the element of `var` that the signal selects; `var` itself when it selects none.
  static Source selectBusElement(CG::Var* var, const VQCG::SignalBase& signal, const VQBlock* sourceBlock);

private:
  CG::Var* getGroundSourceVar(const VQCG::SignalBase& signal, const vqPort* source) const;
  CG::Var* getBlockOutputVar(const vqPort* source) const;
  CG::Var* getExprOutputVar(const vqPort* source, bool isFolded) const;
  bool isExpression(const vqPort* source) const;

  CG::Var* resolveDirectOutput(const VQBlock* sourceBlock, int sourcePort) const;
  CG::Var* resolveOnePiece(const VQCG::SignalBase& piece, const VqeActSrc& actSrc) const;
  CG::Var* resolveSameType(const VQCG::SignalBase& piece, CG::Var* mdlVar) const;
  CG::Var* resolvePieces(const VQCG::SourceSignal::Pieces& pieces, VqeActSrcs actSrcs) const;
  std::unique_ptr<DataConnector> connectPart(const VQCG::SignalBase& piece, CG::Var* mdlVar) const;
  CG::SymbolicSize sizeOfWholePiece(const VQCG::SignalBase& piece, const CG::Var* mdlVar) const;
  CG::Var* createInputVar(std::unique_ptr<DataConnector> connector) const;

  void setInputConstValue(CG::Var* var) const;
  void setConstValueForSignal(const VQCG::SignalBase& signal, CG::Var* var) const;

  ZVBContext* ctx_;
  const bdCompInfo* system_;
  const VQBlock* block_;
  int port_;
  VQCG::ExprOutputVarOpt option_;
};

/// The design ranges of the output, or of the bus element, that a signal comes from.
RangeList getSourceRanges(const VQCG::SignalBase& signal);

} // namespace ZVBCG
