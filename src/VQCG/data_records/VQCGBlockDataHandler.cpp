/*
 * Supplies the common answers about a block's data, drawn from the context's model settings, the
 * flat variable and the data object.
 */
#include "cgmodel/CGModel.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "numeric/DataObject.h"
#include "support/Assert.h"
#include "vqcg_impl/data_records/DataHandlers.h"

namespace VQCG {

const CGModelCPPConfig& BlockDataHandler::cppConfig() const {
  return fContext->getCGModel()->getCPPConfig();
}

const CGModelCPPConfig& BlockDataHandler::classConfig() const {
  const CGModel* cgModel = fContext->getCGModel();
  // Class settings such as getter names are asked for through here, so that a request outside
  // class generation is noticed; cppConfig() makes no such check.
  VQ_VERIFY(cgModel->getCPPConfig().isCPPClassGenMode());
  return cgModel->getCPPConfig();
}

CG::Var* BlockDataHandler::getUnflatVar(CG::Type* type) const {
  const CG::Var* flat = getFlatVar();
  return cg_var_create(fContext->getZVBCGGlobalDataScope(), type, flat ? flat->name() : "");
}

bool BlockDataHandler::useMethodToAccessData() const {
  return cppConfig().isCPPClassGenMode() && cppConfig().genInternalMemberAccessMethods();
}

bool BlockDataHandler::autoDataIsDefinedInModelFile() const {
  return !fContext->autoDataOutsideModelFile();
}

std::pair<std::string, std::string> BlockDataHandler::getRange() const {
  const VqDataObject* object = getDataObject();
  // Without a data object both limits are empty strings.
  return object ? object->getRangeUstr() : std::pair<std::string, std::string>();
}

} // namespace VQCG
