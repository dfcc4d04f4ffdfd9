// The timings of the code descriptor: one for each rate of the model.
#pragma once

class VQCompBD;

namespace ZVBCG {

class ZVBContext;
class ZVBInterfaceContext;

/// Creates the timings in the interface context. Returns whether the model's timing is inherited.
bool buildTimingInterfaces(const VQCompBD& compBD, const ZVBContext& context, ZVBInterfaceContext& interfaceContext);

} // namespace ZVBCG
