// The compile events through which the engine asks for the arguments and the function name of a message service.
#pragma once

#include "engine/Fwd.h"

#include <string>

namespace vqmsg {

class CompMsgService;

void onSetCompSvcArgInfoFromPort(CompMsgService*, const vqPort*);
void onSetCompSvcFcnName(const vqPort*, const std::string& baseName, std::string& name);

} // namespace vqmsg
