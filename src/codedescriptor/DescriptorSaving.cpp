// Saves the code descriptor, and beside it the template functions with which the code emitter loads and queries it.

#include "cgmodel/CGModel.h"
#include "common/Features.h"
#include "descriptor/ComponentInterface.h"
#include "descriptor/DescriptorFile.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/OutputFiles.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"

#include <boost/algorithm/string/replace.hpp>
#include <fmt/format.h>

namespace {

// With the root "/b/root", the file "/b/root/m/m.krf" gives "m/m.krf". A path that begins with a
// dot counts as relative already and comes back unchanged.
std::string getPathBelowRootBuildDir(const std::string& krfFileName, const std::string& rootBuildDir) {
  if (krfFileName.starts_with('.'))
    return krfFileName;
  VQ_ASSERT(krfFileName.find(rootBuildDir) == 0);
  const std::size_t len = rootBuildDir.size();
  // Finding the root at position 0 is not enough, since "/b/root2/m.krf" also begins with
  // "/b/root". The first separator from there on must stand directly behind the root: here it is
  // at 8 while the root's length is 7, so the assertion fails. A root that ends in a separator
  // fails it too.
  const std::size_t end = krfFileName.find_first_of("/\\", len);
  VQ_ASSERT(end == len);
  return krfFileName.substr(end + 1);
}

std::string formatLoadFunction(const std::string& relativePath) {
  // The path stands in template text and in the script that it emits, and neither has an escape for these.
  if (relativePath.find("%<") != std::string::npos || relativePath.find_first_of("\r\n") != std::string::npos)
    vq::throwError(ZVB::codeGen::CodeDescriptorPathNotLoadable(relativePath));

  // The path lands in a single-quoted literal of the script, where a quote is written twice:
  // "it's" becomes "it''s".
  return fmt::format("%function FcnLoadCodeIRInfo() Output \n"
                     "codeIRInfoStruct = load('{}');\n"
                     "codeInfo = codeIRInfoStruct.codeInfo;\n"
                     "%endfunction\n\n",
                     boost::replace_all_copy(relativePath, "'", "''"));
}

// Creates the file empty, and on failure throws again with the full path in the message, since the
// write itself knows only the relative one.
void createDataFile(const std::string& relativePath, const std::string& fullPath) {
  try {
    vq::outputFiles().write(relativePath, "");
  } catch (const vq::OutputError& error) {
    throw vq::OutputError(fmt::format("Cannot open file '{}': {}", fullPath, error.what()));
  }
}

} // namespace

void ZVBComponentInterfaceBuilder::EmitKRFandPGTFile(std::string_view base) {
  const std::string fullPath = (std::filesystem::path(context_->getBuildDir()) / fmt::format("{}.krf", base)).string();
  const std::string relativePath = getPathBelowRootBuildDir(fullPath, context_->getRootBuildDir());
  // Formatted before any file is written, so a path that cannot be loaded stops the save without
  // leaving output behind.
  const std::string loadFunction = formatLoadFunction(relativePath);
  createDataFile(relativePath, fullPath);

  // Collecting moves the state of the interface context into the component, so it has to come
  // before the component is handed to the model or written.
  const ZVB_CORE::ComponentInterfacePtr& component = getZVBComponentInterface(/*collect=*/true);
  if (VQFEAT_VQCGDirectEmitSerializeCodeInfo.isOn())
    context_->getCGModel()->setCodeInfo(component);

  // This replaces the empty file from above. The name "codeInfo" must match the field that the
  // emitted load function reads.
  vq::outputFiles().write(relativePath,
                          [&](std::ostream& out) { ZVB_CORE::writeDataFile(out, "codeInfo", *component); });
  // The load function comes first, followed by the query functions that the build phases have
  // appended to templateText_. Phases that run after this point would be missing from the file.
  vq::outputFiles().write(ZVB_CORE::getTemplateFilePath(relativePath), loadFunction + templateText_);
}
