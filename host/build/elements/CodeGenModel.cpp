// Makes the code-generation model of a build.
#include "build/Steps.h"
#include "cgmodel/CGModel.h"
#include "engine/diagram/VQRootBD.h"

#include <ostream>

namespace host {

void createCodeGenModel(Build& build) {
  auto& model = build.make<VQCG::CGModel>(build.model());
  build.read("codeGenModel", model);
  build.model()->setCGModel(&model);
}

void dumpPersistentModel(const Build& build, std::ostream& out) {
  out << build.model()->getCGModel()->printPersistentModel();
}

} // namespace host
