// The way to a build's file packaging, and the conditions of its includes.

#include "cgmodel/packaging/FilePackagingManager.h"

#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "symbolic/VCService.h"

namespace VQCG {

void VQCGHeaderIncludeTracker::addOrUpdateHeaderCondition(const std::string& header, const std::string& condition,
                                                          bool isImported) {
  auto [entry, isNew] = includes_.try_emplace(header, Include{condition, isImported});
  if (isNew)
    return;
  Include& include = entry->second;
  VQ::VCService& service = VQ::VCService::getInstance();
  include.condition = service.printCExpr(service.OR(service.parseC(include.condition), service.parseC(condition)));
  include.isImported = include.isImported && isImported;
}

VQCGFilePackagingManager& getFilePackagingManager(const VQRootBD* bd) {
  vq::Owned<VQCGFilePackagingManager>& manager = bd->getCompBd()->filePackaging;
  if (!manager)
    manager = std::make_unique<VQCGFilePackagingManager>();
  return *manager;
}

} // namespace VQCG
