/*
 * Equips a model's IR context with the parts that need the library, and defines the functions the
 * library calls by name. The type context comes first: while it is constructed it scans the root's
 * parameters and variant controls, and the last step takes it back from the IR context to build a
 * type for each data type id. The IR context takes ownership of the parts, while the root and
 * compiled diagrams are held by plain pointer and have to outlive them.
 */
#include "build/ir/IRServices.h"

#include "build/Build.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/vqParam.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "numeric/Environment.h"
#include "support/Strings.h"
#include "vqcg_impl/zvbcg/FilePackagingTypesHandlerImpl.h"
#include "vqcg_impl/zvbcg/SubsysPluggableInterfaceManager.h"
#include "vqcg_impl/zvbcg/VQModelingElementVarFacade.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"

namespace host {
namespace {

/// The type context of a model, which has the library build the types.
class ModelTypeContext final : public ZVBCG::ZVBTypeContext {
public:
  // The base class takes its IR context from the root's ZVB context, which must exist by now. Both
  // scans see the root as it is at this moment; parameters or variant controls added later are not
  // noted.
  explicit ModelTypeContext(const VQRootBD* root)
      : ZVBTypeContext(root->getZVBContext()->GetCGIRContext()), root_(root) {
    noteBusTypesOfParameters();
    noteEnumsInVariantConditions();
  }

  int getNumVQTypes() const override { return root_->getDataTypeTable()->getNumDataTypes(); }

  CG::Type* getLowLevelVQType(int dataTypeId) const override {
    return createCGTypeFromVQType(root_, dataTypeId, /*complex=*/false, ZVBCG::IS_FLAT::Yes, ZVBCG::Padd::Yes);
  }

  // Port types are asked for with IS_FLAT::No, unlike the lookup by id above, so the two may not
  // be swapped for each other.
  void addBlockTypes(std::span<VQBlock* const> blocks) override {
    for (const VQBlock* block : blocks) {
      for (vqPort* input : block->inputPorts())
        input->setCGType(ZVBCG::ZVBCGTypeVQ::getBlockInputType(block, input->getIndex(), ZVBCG::IS_FLAT::No));
      for (vqPort* output : block->outputPorts())
        output->setCGType(ZVBCG::ZVBCGTypeVQ::getBlockOutputType(block, output->getIndex(), ZVBCG::IS_FLAT::No));
    }
  }

  // Clears the list before filling it, so a repeated call leaves no duplicates and a name's
  // position equals its type's position in getCGTypes.
  void populateCGModel(VQCG::CGModel* model) const override {
    auto& names = model->getCompiledModel()->getCGTypesMutable();
    names.clear();
    for (const CG::Type* type : getCGTypes())
      names.push_back(vq::toUtf16(CG::toString(type)));
  }

private:
  // A pair is noted only when the parameter's struct type maps to a different id and that id is a
  // bus. Equal ids mean that the parameter already has the type in question.
  void noteBusTypesOfParameters() {
    for (const auto& parameter : root_->parameters.wsParams)
      if (const DTypeId bus = gsp_PostCompStruct2BusDataTypeId(parameter.get());
          bus != gsp_dataTypeId(parameter.get()) && DtGetDataTypeIsBus(root_->getDataTypeTable(), bus))
        addPostCompBusType(gsp_dataTypeId(parameter.get()), bus);
  }

  /// A condition names an enumerator as `Type.Name`.
  void noteEnumsInVariantConditions() {
    // The loop test also guards the dereference in the body: a control without a condition ends
    // the loop before its first id.
    const DataTypeTable* table = root_->getDataTypeTable();
    for (const auto& entry : root_->getVariantControls())
      for (DTypeId id = 0; entry.second.condition && id < table->getNumDataTypes(); ++id)
        if (DtIsEnumType(table, id) &&
            entry.second.condition->find(DtGetDataTypeName(table, id) + ".") != std::string::npos)
          variantControlEnums().insert(DtGetDataTypeName(table, id));
  }

  const VQRootBD* root_;
};

/// What the library calls by name when a model is translated for another tool. A model file can script other answers.
void defineTranslationFunctions(const VQCompBD* cbd) {
  krEnvironment& environment = numericEnvironment();
  for (const char* notification : {"vqdvshareprivate", "vqdvprivate"})
    environment.define(notification, [](const krArrays&) { return krArrays(); });
  environment.define("vqavteng", [](const krArrays&) { return krArrays{krCreateLogicalScalar(false)}; });
  // Returns one output that is an empty array, whereas the two notifications above return no
  // output at all.
  environment.define("Lavorin.PLCCGMgr.getInstance", [](const krArrays&) { return krArrays{krCreateEmptyArray()}; });
  environment.define("useInstanceName", [](const krArrays&) { return krArrays{krCreateLogicalScalar(true)}; });

  // The map from handle to block lives in the closure, hence `mutable`, and starts empty. A handle
  // that it lacks triggers a walk over all blocks, so the first call fills it and a later miss
  // picks up blocks added since. A handle that is still unknown gives an empty array.
  environment.define(
      "Vequor.ID.getQID", [cbd, blocks = std::map<double, const VQBlock*>()](const krArrays& inputs) mutable {
        const double handle = krGetScalar(inputs.at(0).get());
        if (!blocks.contains(handle))
          for (const VQBlock* block : cbd->allBlocks())
            blocks.emplace(block->getHandle(), block);
        const auto found = blocks.find(handle);
        return krArrays{found == blocks.end() ? krCreateEmptyArray()
                                              : krCreateString(QIDServiceVQ::getQIDFullString(found->second))};
      });
}

} // namespace

void installIRServices(Build& build) {
  VQRootBD* root = build.model();
  ZVBCG::ZVBContext* ctx = root->getZVBContext();
  ctx->setTypeContext(std::make_unique<ModelTypeContext>(root));
  ctx->setModelingElementVarFacade(std::make_unique<VQCG::VQModelingElementVarFacade>(build.compiled()));
  ctx->setSubsysPluggableInterfaceManager(std::make_unique<VQCG::SubsysPluggableInterfaceManager>(ctx));
  ctx->setFilePackagingTypesHandler(std::make_unique<VQCG::FilePackagingTypesHandlerImpl>(ctx));
  defineTranslationFunctions(build.compiled());

  // The checks of the compile look at the types that the table has cached, so each is made now.
  ZVBCG::ZVBTypeContext* types = ctx->getTypeContext();
  // The root gets a plain pointer to the same object that the IR context owns, so replacing the
  // type context later would leave this pointer dangling.
  root->setZVBTypeContext(types);
  // The count is read again on each turn, so ids added to the table along the way are visited too.
  for (int id = 0; id < types->getNumVQTypes(); ++id)
    types->getLowLevelVQType(id);
}

} // namespace host
