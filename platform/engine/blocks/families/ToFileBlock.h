// The block that logs its input to a data file.
#pragma once

#include <string>

class VQBlock;

/// Writes a data file that describes the block's signal and has no samples yet, as the output file `name`.
void writeToFileSeed(const VQBlock* block, const std::string& name);
