// The saved form of descriptor objects: JSON in which each object names its "kind" and lists the attributes that are
// set. An object that several others mention is written once, with an "id", and as {"ref": id} from then on.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace ZVB_CORE {

class Element;

/// The content of a data file whose one variable holds `root`.
std::string formatDataFile(std::string_view variableName, const Element& root);
/// Writes that content to `out` as it goes.
void writeDataFile(std::ostream& out, std::string_view variableName, const Element& root);

/// The file of the template functions that go with a data file.
inline std::string getTemplateFilePath(std::string_view dataFilePath) {
  return std::string(dataFilePath.substr(0, dataFilePath.rfind('.'))) + ".pgt";
}

} // namespace ZVB_CORE
