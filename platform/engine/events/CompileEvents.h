// The events that the engine fires while it compiles a model for code generation. Heavy: for sources only.
#pragma once

#include "engine/diagram/VQCompBD.h"
#include "engine/events/SignalTable.h"

#include <string>
#include <utility>

struct AST;
class VqVariable;
struct zvbCompInfo;

namespace checksum {
struct BdChecksumFlags;
}
namespace VQCG {
enum class ExprOutputVarOpt;
}
namespace vqid {
struct AbstractParameter;
/// A parameter with its name.
using NamedParameter = std::pair<const std::string, AbstractParameter>;
} // namespace vqid
namespace vqmsg {
class CompMsgService;
}

// An event's number is its place in CompileEvents.def, from 0, and forms part of its key in the
// signal table. Inserting an entry renumbers those after it.
enum class VQCGImplEvent {
#define VQ_COMPILE_EVENT(name, ...) name,
#include "engine/events/CompileEvents.def"
#undef VQ_COMPILE_EVENT
};

// Reads the same table again, now to turn the arguments after each name into the event's
// signature. The signal type is built from it, so a changed entry changes what listeners must
// accept.
#define VQ_COMPILE_EVENT(name, ...)                                                                                    \
  template <>                                                                                                          \
  struct vqes::meta::EventTraits<VQCGImplEvent::name> {                                                                \
    using Signature = void(__VA_ARGS__);                                                                               \
    static constexpr std::string_view kTypeName = "VQCGImplEvent";                                                     \
    static constexpr std::string_view kName = #name;                                                                   \
  };
#include "engine/events/CompileEvents.def"
#undef VQ_COMPILE_EVENT

// The event is a template argument, so its key and signal type are fixed at compile time. With no
// signal under that key the call does nothing.
template <VQCGImplEvent Event, class... Arguments>
void fireCompileEvent(const VQCompBD* cbd, Arguments&&... arguments) {
  vqes::fire<Event>(cbd->getSignalsManager(), std::forward<Arguments>(arguments)...);
}
