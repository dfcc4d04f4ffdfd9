// What the parts of the message service coder share.
#pragma once

#include "engine/Fwd.h"
#include "engine/types/DTypeId.h"
#include "ir/Fwd.h"

namespace vqmsg {

/// Classic or adaptive.
bool usesAnyAutosar(const VQRootBD*);
bool isRootPortBlock(const VQBlock*);

CG::Type* voidPointerType(CG::Ctx*);
/// The IR type of one value, as the type builder makes it.
CG::Type* buildValueType(const VQRootBD*, DTypeId, bool isComplex);
/// The variable under which `user` reaches a work vector of `owner`: an argument of its function where it is passed in.
CG::Var* reachDWorkVar(const VQBlock* user, const VQBlock* owner, int dwork);

} // namespace vqmsg
