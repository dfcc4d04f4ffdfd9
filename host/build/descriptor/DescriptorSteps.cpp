// The phases of the code descriptor that follow the compile.

#include "build/Steps.h"
#include "build/descriptor/SubsystemFunctions.h"
#include "descriptor/DescriptorQueries.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/Workspace.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"

namespace host {
namespace {

/// Null for a build without a descriptor.
ZVBComponentInterfaceBuilder* findDescriptorBuilder(const Build& build) {
  return canGenerateCodeInfo(build.compiled()) ? build.model()->getZVBContext()->getZVBInterfaceBuilder() : nullptr;
}

/// The AUTOSAR tools make some model arguments per-instance parameters of a coder data group of their own.
void announcePromotedParameters(const VQRootBD& model, ZVBComponentInterfaceBuilder& builder) {
  for (const auto& [name, variable] : model.parameters.workspace->variables())
    if (const std::string& group = variable.getPromotedPerInstanceGroup(); !group.empty())
      builder.addPromotedAutosarPerInstanceParameter(variable.parameter, group);
}

} // namespace

void describeParameters(Build& build) {
  ZVBComponentInterfaceBuilder* builder = findDescriptorBuilder(build);
  if (!builder)
    return;
  announcePromotedParameters(*build.model(), *builder);
  // A compile that may exit early has described them itself.
  if (!builder->hasParameterInterfaces())
    builder->buildParameterInterfaces();
}

void describeImplementations(Build& build) {
  ZVBComponentInterfaceBuilder* builder = findDescriptorBuilder(build);
  if (!builder)
    return;
  builder->buildModelFileNames();
  builder->buildDataFinalImplementation();
  if (builder->getZVBInterfaceContext()->getModelVariable())
    builder->buildFunctionInterface();
  builder->buildRTEInterface();
}

void describeSubsystems(Build& build) {
  ZVBComponentInterfaceBuilder* builder = findDescriptorBuilder(build);
  if (!builder || !builder->wantsSubsystemInterfaces())
    return;
  announceSubsystemFunctions(*build.compiled(), *builder);
  builder->buildSubsystemInterfaces();
}

void saveDescriptor(Build& build) {
  ZVBCG::ZVBContext& context = *build.model()->getZVBContext();
  if (context.getBuildDir().empty()) {
    context.setBuildDir(".");
    context.setRootBuildDir(".");
  }
  if (ZVBComponentInterfaceBuilder* builder = findDescriptorBuilder(build))
    builder->EmitKRFandPGTFile(build.model()->getName());
}

} // namespace host
