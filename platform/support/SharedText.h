// A text that many objects hold alike, such as the name of a parameter or of a block type: each distinct text is kept
// once, for as long as something holds it.
#pragma once

#include <boost/flyweight.hpp>

#include <string>

namespace vq {

/// The table of texts is shared by the whole process and locked, since builds may run side by side on their own
/// threads, each in its own build environment.
using SharedText = boost::flyweight<std::string>;

} // namespace vq
