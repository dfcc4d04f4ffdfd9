// The IR section of the dump: the type table, the scopes, the data connectors and the code replacements.
#include "build/Steps.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/CodeReplacement.h"
#include "ir/Printer.h"
#include "ir/Type.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/variables/ConnectorText.h"
#include "support/Diagnostics.h"

#include <ostream>

namespace host {
namespace {

// Numbers the types from 0 by their position in getCGTypes, so a number holds only for that order.
void dumpTypeTable(const ZVBCG::ZVBTypeContext& types, std::ostream& out) {
  int index = 0;
  for (const CG::Type* type : types.getCGTypes()) {
    out << "type " << index++ << ": " << CG::toString(type);
    // The second half is left out when the definition reads the same as the type's own text, which
    // would only repeat it.
    if (const std::string definition = CG::definitionOf(type); definition != CG::toString(type))
      out << " = " << definition;
    out << '\n';
  }
}

// Goes depth first, a scope's own symbols before those of its children. Symbols that are not
// variables, and variables without a data connector, print nothing.
void dumpConnectors(const ZVBCG::ZVBContext& ctx, const CG::Scope* scope, std::ostream& out) {
  for (const CG::Symbol* symbol : scope->symbols())
    if (const CG::Var* var = CG::Var::cast(symbol); var && ctx.getDataConnector(var))
      out << "connector " << ZVBCG::describeConnection(ctx, var) << '\n';
  for (const CG::Scope* child : scope->children())
    dumpConnectors(ctx, child, out);
}

void dumpReplacements(const CG::CoreTflFacade& facade, std::ostream& out) {
  for (const CG::CoreTflFacade::Hit& hit : facade.getHits())
    out << "replaced " << hit.blockQID << " by " << hit.entry->implementation << '\n';
  // Only the first reason of a miss is printed, and front() needs at least one item to be there.
  for (const CG::CoreTflFacade::Miss& miss : facade.getMisses())
    out << vq::formatDiagnostic("did not replace " + miss.blockQID + " by " + miss.match.entry->implementation,
                                miss.reason->items.front());
}

} // namespace

// The type context is dereferenced unchecked, so installIRServices has to run before a dump.
void dumpIR(const Build& build, std::ostream& out) {
  const ZVBCG::ZVBContext& ctx = *build.model()->getZVBContext();
  const CG::Ctx* ir = ctx.GetCGIRContext();
  dumpTypeTable(*ctx.getTypeContext(), out);
  CG::print(out, ir->globalScope());
  dumpConnectors(ctx, ir->globalScope(), out);
  // Without a facade the dump has no replacement lines at all.
  if (ir->tflFacade())
    dumpReplacements(*ir->tflFacade(), out);
  for (const CG::PLCEngineContext::IdRecord& record : ctx.plcEngineContext.getIdRecords())
    out << "instance " << record.id << ": " << record.path << " (" << record.qid << ")\n";
}

} // namespace host
