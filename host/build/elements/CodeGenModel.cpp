// Makes the code-generation model of a build and fills its persistent model.
#include "build/Steps.h"
#include "build/elements/TypeDescriptions.h"
#include "cgmodel/CGModel.h"
#include "engine/diagram/VQRootBD.h"
#include "vqcg_impl/run/PopulateCGModel.h"

#include <ostream>

namespace host {

void createCodeGenModel(Build& build) {
  auto& model = build.make<VQCG::CGModel>(build.model());
  build.read("codeGenModel", model);
  build.model()->setCGModel(&model);
}

// The type descriptions live only while the population reads them.
void populateCodeGenModel(Build& build) {
  const ModelTypeDescriptions context(build.model());
  VQCG::populateCGModel(context);
}

void dumpPersistentModel(const Build& build, std::ostream& out) {
  out << build.model()->getCGModel()->printPersistentModel();
}

} // namespace host
