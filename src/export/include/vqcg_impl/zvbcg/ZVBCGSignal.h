// The IR variables behind the ports of a block and the arguments of a subsystem's function.
//
// Where a port is only a part of a variable, or several joined, a new variable is made and tied to its sources by a
// data connector in the IR context.
#pragma once

#include "engine/Fwd.h"
#include "engine/connectivity/Regions.h"
#include "ir_context/variables/ExprOutputVarOpt.h"

#include <vector>

class bdCompInfo;
struct vqBlockIOBuffer;

namespace ZVBCG {

/// The identifier of the block in the record file; for a block of a further instance, that of its counterpart.
const std::string& getZVBIdentifier(const VQBlock* block);

bool isVarGroupVar(const CG::Var* var);
bool isVarGroupVar(const vqBlockIOBuffer* buffer);
int getVarGroupVarIdx(const CG::Var* var);
int getVarGroupVarIdx(const vqBlockIOBuffer* buffer);

/// The variable in which `block` finds the current sizes of a variable-size output.
CG::Var* getVarDimsDWorkVar(const VQBlock* block, const VQBlock* sourceBlock, int sourcePort);

/// One variable for the whole input, as the block's own function or `system` sees it.
CG::Var* getBlockInputPortVar(const VQBlock* block, int port);
CG::Var* getBlockInputPortVar(const bdCompInfo* system, const VQBlock* block, int port);
/// One variable for each source region of the input; null for a region that has none.
std::vector<CG::Var*> getBlockInputVars(const VQBlock* block, int port);
/// The variable that each source region is part of; null for ground.
std::vector<CG::Var*> getBlockInputModelVars(const VQBlock* block, int port, VQCG::ExprOutputVarOpt option);
/// The listener of `COMP_INP_VAR_FOR_ACTSRC`: the variable of one source region, or null.
void getBlockInputVarForActSrc(const VQBlock* block, int port, const VqeActSrc* source, CG::Var** result,
                               VQCG::ExprOutputVarOpt option);
/// Asks whichever listener the engine has for `COMP_INP_VAR_FOR_ACTSRC`; without one `result` stays as it is. A refusal
/// is thrown on, and any other failure of the listener is reported as an error.
void fireBlockInputVarForActSrc(const VQBlock* block, int port, const VqeActSrc* source, CG::Var** result,
                                VQCG::ExprOutputVarOpt option);
CG::Var* getBlockOutputPortModelVar(const VQBlock* block, int port, VQCG::ExprOutputVarOpt option);

// What a call of a subsystem's function passes. With `useGlobalScope` it is seen from the whole model; without, from
// the first instance of the enclosing system, to which the subsystem must then belong.
std::vector<CG::Var*> getSubsystemCanonicalInputVars(const VQBlock* subsystem, bool useGlobalScope);
CG::Var* getSubsystemCanonicalOutputVar(const VQBlock* subsystem, int index, bool useGlobalScope);
CG::Var* getSubsystemCanonicalDWorkVar(const VQBlock* subsystem, int index, bool useGlobalScope);
CG::Var* getSubsystemCanonicalPrmVar(const VQBlock* subsystem, int index, bool useGlobalScope);

} // namespace ZVBCG
