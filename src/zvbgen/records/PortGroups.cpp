// The function-call port groups of the root system, and which blocks access the states of which owners.

#include "engine/diagram/VQCompBD.h"
#include "records/NumberText.h"
#include "vqcg_impl/records/ExternalIO.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace {

using vqs::writer::BoolToString::TrueFalse;

/// Each text quoted with the escapes of a record string: a quote, backslash or line break cannot end the item.
std::string quotedList(const std::vector<std::string>& texts) {
  std::vector<std::string> items;
  for (const std::string& text : texts)
    items.push_back(vqs::writer::quote(text));
  return fmt::format("[{}]", fmt::join(items, ", "));
}

void writePortGroup(vqs::writer::blockDiagram* writer, const FcnCallPortGroup& group) {
  std::vector<std::string> names;
  std::vector<std::string> paths;
  for (const FcnCallPortGroup::Caller& caller : group.callers) {
    names.push_back(caller.name);
    paths.push_back(caller.fullPath);
  }
  writer->wrIntegerParam("GrFcnCallInputPort", group.grFcnCallInputPort);
  writer->wrIntegerParam("CompFcnCallInputPort", group.compFcnCallInputPort);
  writer->wrStringParam("VequorFunctionName", group.functionName);
  writer->wrStringParam("VequorFunctionFullPath", group.functionFullPath);
  writer->wrVector("CallerNames", vq::count(names), quotedList(names));
  writer->wrVector("CallerFullPaths", vq::count(paths), quotedList(paths));
  writer->wrIntegerVector("GrDataInputPorts", group.grDataInputPorts);
  writer->wrIntegerVector("CompDataInputPorts", group.compDataInputPorts);
  writer->wrIntegerVector("CompLatchedDataInputPorts", group.compLatchedDataInputPorts);
  writer->wrIntegerVector("PortGroupsWithDataTransferConnection", group.portGroupsWithDataTransferConnection);
  writer->wrIntegerVector("GrDataOutputPorts", group.grDataOutputPorts);
  writer->wrIntegerVector("CompDataOutputPorts", group.compDataOutputPorts);
  writer->wrIntegerVector("SrcPortGroups", group.srcPortGroups);
  writer->wrIntegerVector("MuxedPortGroups", group.muxedPortGroups);
  writer->wrUnquotedParam("IsAsync", TrueFalse(group.isAsync));
  writer->wrIntegerParam("Tid", group.tid);
  writer->wrUnquotedParam("HasTaskPriority", TrueFalse(group.hasTaskPriority));
  writer->wrIntegerParam("TaskPriority", group.taskPriority);
  writer->wrIntegerParam("SchedulingPriority", group.schedulingPriority);
  writer->wrUnquotedParam("IsVequorFunction", TrueFalse(group.compFcnCallInputPort == -2));
  writer->wrUnquotedParam("HasEnableMethod", TrueFalse(group.hasEnableMethod));
  writer->wrUnquotedParam("HasDisableMethod", TrueFalse(group.hasDisableMethod));
  writer->wrUnquotedParam("NeedAbsoluteTime", TrueFalse(group.needsAbsoluteTime));
  writer->wrVector("SpecifiedTsPeriodAndOffset", 2,
                   fmt::format("[{}, {}]", BdDbl(group.samplePeriod), BdDbl(group.sampleOffset)));
  writer->wrUnquotedParam("IsPeriodicFcnCall", TrueFalse(group.isPeriodic));
}

} // namespace

void WriteExternalPortGroups(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  const std::vector<FcnCallPortGroup>& groups = info->cbd->getFcnCallPortGroups();
  writer->wrElement("ExternalPortGroups", [&] {
    writer->wrIntegerParam("NumFcnCallPortGroups", vq::count(groups));
    for (const FcnCallPortGroup& group : groups)
      writer->wrElement("FcnCallPortGroup", [&] { writePortGroup(writer, group); });
  });
}

void WriteStateOwnerToAccessorsMap(ZVBInfo* info) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  const std::vector<StateOwner>& owners = info->cbd->getStateOwners();
  std::vector<std::string> ownerPaths;
  std::vector<std::uint64_t> counts;
  std::vector<std::string> accessorPaths;
  for (const StateOwner& owner : owners) {
    ownerPaths.push_back(owner.owner);
    counts.push_back(owner.accessors.size());
    accessorPaths.insert(accessorPaths.end(), owner.accessors.begin(), owner.accessors.end());
  }
  writer->wrElement("StateOwnerToAccessorsMap", [&] {
    writer->wrIntegerParam("NumStateOwners", vq::count(owners));
    writer->wrStringVector("StateOwnersVect", ownerPaths, vqs::writer::parameter::Type::Escaped);
    writer->wrIntegerVector("NumStateAccessorsVect", counts);
    writer->wrStringVector("StateAccessorsVect", accessorPaths, vqs::writer::parameter::Type::Escaped);
  });
}
