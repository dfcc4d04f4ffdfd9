/*
 * Links the message entries of root ports to the service that carries each message: a constructor
 * argument if the model is a class, otherwise a work vector. For each port the provided services
 * are searched first, then the requested ones, and the index on which they agree is stored in the
 * entry. The search has a side effect: it also replaces the data type of the message entry, and of
 * the work vector's entry, with that of the service. The records of the root ports must exist
 * beforehand, because a port without one is passed over.
 */
#include "codedescriptor/data/MessageInformation.h"

#include "cgmodel/CGModel.h"
#include "clients/services/ServicePorts.h"
#include "descriptor/InterfaceContext.h"
#include "engine/blocks/VQBlock.h"
#include "engine/blocks/data/DataPlacement.h"
#include "engine/connectivity/Connectivity.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/Var.h"
#include "ir_context/ZVBContext.h"
#include "support/Assert.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "vqcg_impl/var_groups/ServiceTags.h"

namespace ZVBCG {
namespace {

// Negative, because 0 is a valid index of a constructor argument.
constexpr int kNoServiceIndex = -1;

// Keeps the entry and its implementation in step: the region gets the same type object as the
// entry, plus the matching code type. An implementation that is no typed region is left alone.
void setServiceDataType(ZVB_CORE::DataInterface& entry, const CG::Type* type, const ZVBContext& context) {
  ZVBInterfaceContext& interfaceContext = *context.getZVBInterfaceBuilder()->getZVBInterfaceContext();
  entry.setType(interfaceContext.getCoderType(type));
  if (auto* region = dynamic_cast<ZVB_CORE::TypedRegion*>(entry.getImplementation().get())) {
    region->setType(entry.getType());
    region->setCodeType(interfaceContext.getCoderCodeType(type));
  }
}

// Besides returning the index, gives `message` the service's type. A service whose tag marks a
// provider has no index here.
int findConstructorArgument(const vq::CompService& service, ZVB_CORE::DataInterface& message,
                            const ZVBContext& context) {
  const auto* tag = service.serviceVar ? service.serviceVar->getTag<VQCG::tag::FcnServiceConstructorTag>() : nullptr;
  if (!tag || tag->isProvider)
    return kNoServiceIndex;
  VQ_ASSERT(service.getServiceVarType() != nullptr);
  setServiceDataType(message, service.getServiceVarType(), context);
  // Outside a model reference target the index moves up by one: argument 0 is reported as 1, but
  // as 0 for a model reference target.
  return tag->argumentIndex + (context.isModelReferenceTarget() ? 0 : 1);
}

bool isChartOrInChart(const VQBlock* block) {
  return BlockIsLumetra(block) || BlockIsChildOfLumetraChart(block);
}

// True if the block itself, the first source of its first input or any destination of its first
// output belongs to a chart. Other ports are not looked at.
bool touchesChart(const VQBlock* holder) {
  if (isChartOrInChart(holder))
    return true;
  if (holder->getGrNumInputPorts() > 0 && isChartOrInChart(vqeGetActSrcs(holder, 0).front().getBlock()))
    return true;
  return holder->getGrNumOutputPorts() > 0 && std::ranges::any_of(vqeGetActDsts(holder, 0), [](const VqeActDst& input) {
           return isChartOrInChart(input.getBlock());
         });
}

// Returns the work vector's index counted from one, or kNoServiceIndex if the service has no work
// vector with an entry.
int findServiceDWork(const vq::CompService& service, bool isRequested, ZVB_CORE::DataInterface& message,
                     const ZVBContext& context) {
  const VQCG::CGModel& model = *context.getCGModel();
  const std::optional<vq::ServiceCGModelInfo> use = service.getCGModelInfo(isRequested);
  const VQCG::DataInterfaceRecord* dwork = use ? model.getRecord(VQCG::RecordTable::DWork, use->dworkIndex) : nullptr;
  if (!dwork || !dwork->getDataInterface())
    return kNoServiceIndex;

  const VQRootBD* rootBD = context.getRootBlockDiagram();
  const CG::Type* type = service.getServiceVarType();
  // With AUTOSAR the type comes from the work vector's variable instead of the service. A holder
  // that touches a chart, or a vector without a variable, ends the search before any type is
  // changed.
  if (rootBD->getZVBAutosarCtrl()) {
    const CG::Var* var = rootBD->getCompBd()->dworkMap.at(use->dworkIndex).cgVar;
    if (touchesChart(use->block) || !var)
      return kNoServiceIndex;
    type = var->type();
  }
  // Without a type both entries keep theirs, but the index is still returned.
  if (type) {
    setServiceDataType(message, type, context);
    setServiceDataType(*dwork->getDataInterface(), type, context);
  }
  return model.getDMRDworkIndex(use->dworkIndex) + 1;
}

/// The constructor argument or work vector on which the services of one table agree.
int findMessageServiceIndex(const vq::CompServicePort::Services& services, bool isRequested,
                            ZVB_CORE::DataInterface& message, const ZVBContext& context) {
  int agreed = kNoServiceIndex;
  for (const auto& [name, service] : services) {
    VQ_ASSERT(service != nullptr);
    const int index = context.classSelf() ? findConstructorArgument(*service, message, context)
                                          : findServiceDWork(*service, isRequested, message, context);
    // Services without an index do not count. The results -1, 3, -1 agree on 3, whereas 3 followed
    // by 4 fails the assertion.
    if (agreed == kNoServiceIndex)
      agreed = index;
    VQ_ASSERT(index == kNoServiceIndex || index == agreed);
  }
  return agreed;
}

void addMessageInformationForRootPorts(const std::vector<const VQBlock*>& blocks, VQCG::RecordTable table,
                                       const ZVBContext& context) {
  // `port` selects both the block and the record, so `blocks` must be in the order of the table's
  // records.
  for (int port = 0; port < vq::count(blocks); ++port) {
    const VQCG::DataInterfaceRecord* record = context.getCGModel()->getRecord(table, port);
    auto* message = record ? dynamic_cast<ZVB_CORE::MessageDataInterface*>(record->getDataInterface()) : nullptr;
    // Skips ports that carry no message, and inports that are function calls.
    if (!message || IsRootInportFcnCall(blocks[port]))
      continue;

    const std::vector<vq::CompServicePort*>& servicePorts =
        vq::VqServiceMgr::get().GetCompServicePortsByBlock(blocks[port]);
    VQ_ASSERT(servicePorts.size() <= 1);
    int index = kNoServiceIndex;
    if (!servicePorts.empty()) {
      index = findMessageServiceIndex(servicePorts.front()->getProvidedServices(), /*isRequested=*/false, *message,
                                      context);
      // The requested services matter only if the provided ones gave no index.
      if (index == kNoServiceIndex)
        index = findMessageServiceIndex(servicePorts.front()->getRequestedServices(), /*isRequested=*/true, *message,
                                        context);
    }
    // Only one of the two indices can be set, depending on whether the model is a class. The other
    // is reset explicitly, and both are if no service was found.
    message->setCorrespondingConstructorArgIdx(context.classSelf() ? index : kNoServiceIndex);
    message->setCorrespondingDWorkIndex(context.classSelf() ? kNoServiceIndex : index);
  }
}

} // namespace

void addMessageInformationForRootIO(const ZVBContext& context) {
  addMessageInformationForRootPorts(context.getRootInportBlocks(), VQCG::RecordTable::ExternalInput, context);
  addMessageInformationForRootPorts(context.getRootOutportBlocks(), VQCG::RecordTable::ExternalOutput, context);
}

} // namespace ZVBCG
