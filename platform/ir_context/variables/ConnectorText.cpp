#include "ir_context/variables/ConnectorText.h"

#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/variables/DataConnector.h"

#include <fmt/format.h>

namespace ZVBCG {
namespace {

std::string rangesText(const RangeList& ranges) {
  std::string text;
  for (const auto& range : ranges)
    text += fmt::format(" in [{}, {}]", range->getMin(), range->getMax());
  return text;
}

std::string connectorText(const ZVBContext& ctx, const DataConnector& connector);

/// A variable without a name is shown as what it is connected to.
std::string sourceText(const ZVBContext& ctx, const CG::Var* source) {
  if (!source)
    return "<none>";
  const DataConnector* connector = ctx.getDataConnector(source);
  return source->name().empty() && connector ? connectorText(ctx, *connector) : source->name();
}

std::string selectionText(const DataConnector& connector) {
  if (const auto* part = dynamic_cast<const OutputConnector*>(&connector))
    return fmt::format("[{}, {}]", part->start, part->width);
  if (const auto* part = dynamic_cast<const SymbolicOutputConnector*>(&connector))
    return fmt::format("[{} .. {}]", part->start.toString(), part->last.toString());

  std::string path;
  if (const auto* element = dynamic_cast<const BusElementConnector*>(&connector))
    for (const auto& [name, index] : element->path)
      path += (name.empty() ? "" : "." + name) + (index < 0 ? "" : fmt::format("[{}]", index));
  return path;
}

std::string connectorText(const ZVBContext& ctx, const DataConnector& connector) {
  const auto* input = dynamic_cast<const InputConnector*>(&connector);
  if (!input)
    return sourceText(ctx, connector.getSrcVar()) + selectionText(connector) + rangesText(connector.getRanges());

  std::vector<std::string> pieces;
  for (const InputConnector::Element& piece : input->elements)
    pieces.push_back(fmt::format("{}[{}, {}]{}", sourceText(ctx, piece.source), piece.offset, piece.size.toString(),
                                 rangesText(piece.ranges)));
  return fmt::format("{{{}}}", fmt::join(pieces, ", "));
}

} // namespace

std::string describeConnection(const ZVBContext& ctx, const CG::Var* var) {
  const DataConnector* connector = var ? ctx.getDataConnector(var) : nullptr;
  if (!connector || var->name().empty())
    return sourceText(ctx, var);
  return var->name() + " = " + connectorText(ctx, *connector);
}

} // namespace ZVBCG
