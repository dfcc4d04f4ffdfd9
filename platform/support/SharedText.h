// A text that many objects hold alike, such as the name of a parameter or of a block type: each distinct text is kept
// once, for as long as something holds it.
#pragma once

#include <boost/flyweight.hpp>
#include <boost/flyweight/no_locking.hpp>

#include <string>

namespace vq {

/// A build runs on one thread, so the table of texts takes no lock.
using SharedText = boost::flyweight<std::string, boost::flyweights::no_locking>;

} // namespace vq
