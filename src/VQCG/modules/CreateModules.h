// The skeleton of the IR: a module for each module-root system, and the function tables of all systems.
#pragma once

#include "engine/Fwd.h"

namespace ZVBCG {
class ZVBCGModule;
}

namespace VQCG {

class SystemFcns;

/// The context must have no modules yet.
void createModules(const VQCompBD* cbd, ZVBCG::ZVBContext& context);

/// Hands each module the functions of its own system and of the systems inlined into it.
void setupModuleFunctions(const VQCompBD* cbd, ZVBCG::ZVBContext& context);

/// Gives the functions of a system their tasks, and decides how they reach their data. Null stands for the model.
void initModuleRootFcnConst(const VQCompBD* cbd, ZVBCG::ZVBContext& context, SystemFcns& fcns,
                            const SubsystemBlock* subsystem, ZVBCG::ZVBCGModule* module);

/// False for null.
bool isVqFcnSubsystem(const VQBlock* block);

} // namespace VQCG
