// Records, for each argument of a function that the model publishes, the layout of data that the code does not show.

#include "cgmodel/CGModel.h"
#include "descriptor/DescriptorModel.h"
#include "descriptor/InterfaceContext.h"
#include "engine/functions/FunctionCatalog.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/systems/SystemArguments.h"

// Each argument is turned into a temporary variable, and the interface context is asked for the
// opaque region of that variable. AUTOSAR models, classic or adaptive, get no records.
void ZVBComponentInterfaceBuilder::addVequorFunctionOpaqueRegions() {
  using vq::fcncall::CompVequorFunctionCatalog;
  if (context_->isAutosar() || context_->isAdaptiveAutosar())
    return;

  // The variables made in the loop exist only for the region query and for their names, so they go
  // into a scope of their own and not into one of the generated code.
  CG::Scope* scratch = CG::Scope::createJunkScope(context_->GetCGIRContext());
  for (const vq::fcncall::CompVequorFunction* function :
       getPublishedVequorFunctions(vq::fcncall::getFunctionCatalog(compBD_))) {
    const std::vector<std::string> identifiers = VQCG::getArgZVBIdentifiers(compBD_, *function);
    const VqFcnCallCompArgs& arguments = function->getCompArgs();

    for (const auto& [name, position] : arguments.positions) {
      // The key of an argument is a letter for its side and an index into that side: "I0" is
      // inputs.at(0) and "O1" is outputs.at(1). Any other letter fails the assertion, and an index
      // beyond the list throws.
      const bool isInput = name.at(0) == 'I';
      VQ_ASSERT_MSG(isInput || name.at(0) == 'O', "name.at(0) == 'O'");
      const VqFcnCallCompArgInfo& argument =
          (isInput ? arguments.inputs : arguments.outputs).at(std::stoul(name.substr(1)));
      CG::Type* type = context_->getTypeContext()->getCGTypeForIndex(VQCG::CreateFlatCGType(compBD_, argument));
      // Identifiers are ordered by position in the argument list, not by the index in the key, so
      // "O1" at position 3 takes identifiers.at(3).
      const CG::Var* var = cg_var_create(scratch, type, identifiers.at(position));

      auto region = interfaceContext_->getZVBOpaqueRegion(
          {var, var}, isInput ? ZVB_CORE::ModelingElementType::RootInport : ZVB_CORE::ModelingElementType::RootOutport,
          position);
      // An argument without an opaque region leaves no record, so the published list can be
      // shorter than the argument list.
      if (!region)
        continue;
      const auto record = std::make_shared<coder::descriptor::VequorFunctionOpaqueRegionInfo>();
      record->setVequorFunctionName(function->getName());
      record->setFullPathToVequorFunction(CompVequorFunctionCatalog::EncodeFullPathToFunction(*function));
      record->setArgName(var->name());
      record->setOpaqueRegion(std::move(region));
      context_->getCGModel()->getCodeDescriptor()->getVequorFunctionOpaqueRegions().push_back(record);
    }
  }
}
