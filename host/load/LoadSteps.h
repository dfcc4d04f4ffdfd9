// The parts of the loader, each in a file of its own. `ModelFile::load` shows their order.
#pragma once

#include "load/Reader.h"

class vqGraph;

namespace host {

#define VQ_EARLY_SECTION(key, function) void function(Reader& reader, const Node& section);
#define VQ_LATE_SECTION VQ_EARLY_SECTION
#define VQ_BUILD_SECTION(key)
#include "load/Sections.def"
#undef VQ_EARLY_SECTION
#undef VQ_LATE_SECTION
#undef VQ_BUILD_SECTION

/// Fills the rate table from the key `rates` of `model`, or with the default rate.
void loadRates(Reader& reader, const Node& model);

/// Makes the blocks under the key `blocks` of `owner`, and those inside them.
void loadBlocks(Reader& reader, const Node& owner, vqGraph& graph);
/// Sets the rates of a block that has its ports, from the keys `rate` and `rates` of `description` or else from its
/// parent, which comes first. The root subsystem and the blocks that the loader adds have no description.
void loadBlockRates(Reader& reader, const Node* description, VQBlock& block);

/// Draws the lines between all blocks, and carries signal attributes along them.
void connectBlocks(Reader& reader);

/// Gives each data store its work vector, and finds the blocks that access it.
void linkDataStores(Reader& reader);

/// Reads the workspace and the parameters of all blocks.
void loadParameters(Reader& reader, const Node& model);

/// Refuses a variant condition that is no expression, or one that start-up code cannot evaluate.
void checkVariantConditions(Reader& reader, const Node& model);

void loadCallableFunctions(Reader& reader, const Node& model);
void loadLibraryCode(Reader& reader, const Node& model);

/// Makes the systems, the call graph and the checksums of the connected model.
void deriveSystems(Reader& reader);

} // namespace host
