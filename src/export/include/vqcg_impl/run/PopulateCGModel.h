// Copies the compiled diagram into the code-generation model, and makes the files of the modules.
#pragma once

#include <string>

class VQCompBD;

namespace ZVBCG {
class ZVBContext;
}

namespace VQCG {

class CompiledModelCtx;

void populateCGModel(const CompiledModelCtx& ctx);

/// Enters a source and a header for each file of system code in the file repository.
void createModuleFiles(const VQCompBD* cbd);
bool shouldCreateModuleFiles(bool directEmit);
/// ".cpp" or ".c".
std::string getSourceFileExtension(const ZVBCG::ZVBContext* context);

} // namespace VQCG
