// Reads the section `libraryCode`, and checks the links of subsystems to libraries, whose names become folder names.

#include "clients/shared_code/CodeContexts.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "load/LoadSteps.h"
#include "support/Strings.h"

namespace host {
namespace {

void checkLibraryPath(const Node& node) {
  const std::string_view path = node.asString();
  const std::size_t slash = path.find('/');
  // Without the test for a missing slash, "filters" alone would pass, since substr would return
  // all of it. Only the library's part must be an identifier: "filters/low pass" passes, "my
  // lib/lowpass" and "filters/" fail.
  if (slash == path.npos || !vq::isCIdentifier(path.substr(0, slash)) || path.ends_with('/'))
    node.fail("expected the path of a library block, such as \"filters/lowpass\"");
}

void checkLibraryLink(const Node& description, const SubsystemBlock& subsystem) {
  if (const std::optional<Node> path = description.find("referenceBlock"))
    checkLibraryPath(*path);
  if (const std::string& file = subsystem.getLibraryLink().subsystemReference;
      !file.empty() && !vq::isCIdentifier(file))
    description.at("libraryLink").fail("the name of a subsystem file must be a C identifier");
  // The checks above hold for every subsystem, those below only for reusable library ones.
  if (!subsystem.IsReusableLibrarySS())
    return;

  const auto& harness = subsystem.getGrBlockDiagram()->libraryCode.harness;
  // The component under test needs no `referenceBlock`, but must still be coded as reusable.
  const bool isUnderTest = harness && harness->componentUnderTest == &subsystem;
  if (!isUnderTest && !VQCG::rls::CodeContextServices::isAReferenceComponent(&subsystem))
    description.fail("a reusable library subsystem needs a `referenceBlock`");
  if (subsystem.getUserZVBSystemCodeOpt() != USER_ZVBSYSCODE_REUSED_FCN)
    description.fail("the `code` of a reusable library subsystem must be \"reusable\"");
}

/// The numeric environment always gives the folders of library code: an answer that the model scripts for them is a
/// folder, never a failure or a value of another kind.
void checkLibraryFolderAnswers(const Node& model) {
  const std::optional<Node> environment = model.find("environment");
  const std::optional<Node> functions = environment ? environment->find("functions") : std::nullopt;
  if (!functions)
    return;
  for (const std::string_view name : kLibraryFolderFunctions) {
    for (const Node& answer : functions->elementsOf(name)) {
      // An empty error text counts as no error, and the answer goes on to the check of its
      // outputs.
      if (const std::optional<Node> error = answer.find("error"); error && !error->asString().empty())
        error->fail("the numeric environment always gives the folders of library code; it cannot fail to");
      const std::vector<Node> outputs = answer.elementsOf("outputs");
      // Only the first output is checked. An answer without outputs has no node to point at, so
      // the error goes to the answer itself.
      if (outputs.empty() || !outputs.front().isString() || outputs.front().asString().empty())
        (outputs.empty() ? answer : outputs.front()).fail("expected the folder as its first output, a non-empty text");
    }
  }
}

} // namespace

void loadLibraryCode(Reader& reader, const Node& model) {
  VQRootBD& bd = reader.model();
  readIfPresent(reader, model, "libraryCode", bd.libraryCode);
  // Finishes what reading put off before the harness is used, since checkLibraryLink compares its
  // `componentUnderTest` with each subsystem.
  reader.runDeferred();
  if (bd.libraryCode.harness) {
    // Goes back to the description of the harness, so that each error is placed at the key that
    // caused it.
    const Node harness = model.at("libraryCode").at("harness");
    checkLibraryPath(harness.at("libraryBlock"));
    if (!reader.findBlock(harness.at("componentUnderTest")).asSubsystem())
      harness.at("componentUnderTest").fail("expected a subsystem");
  }

  for (const VQBlock* block : bd.getCompBd()->allBlocks())
    if (const SubsystemBlock* subsystem = block->asSubsystem())
      checkLibraryLink(reader.descriptionOf(*block), *subsystem);
  checkLibraryFolderAnswers(model);
  // Comes last, once the section is read and the links and scripted folder answers have passed
  // their checks.
  defineLibraryCodeFunctions(&bd);
}

} // namespace host
