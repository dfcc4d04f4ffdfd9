// Writes the "CoderDataGroup" record of a group.
#include "cgmodel/coder_groups/AccessFunctions.h"
#include "common/Features.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "vqcg_impl/coder_groups/CoderDataGroup_Impl.h"

#include <boost/algorithm/string/case_conv.hpp>

namespace VQCG {
namespace {

/// The templates read a legacy group's storage class in the form in which they read that of a data object.
void writeLegacyStorageClass(ZVBCG::ZVBContext& out, const CoderDataGroup& group) {
  // Builds five nested records: an Object of class CoderInfo with its ObjectProperties, and inside
  // that CustomAttributes holding a second Object with its own ObjectProperties. Every beginRecord
  // here needs its endRecord, or the fields that WriteZVBFile writes afterwards would land at the
  // wrong depth.
  out.beginRecord("Object");
  out.writeTextField("Package", "Vequor");
  out.writeTextField("Class", "CoderInfo");
  out.beginRecord("ObjectProperties");
  out.writeTextField("StorageClass", "Custom");
  out.writeTextField("TypeQualifier", "");
  // A feature value of 2 or more names the field "Identifier", and 0 or 1 names it "Alias". The
  // field is written with empty text either way.
  out.writeTextField(VQFEAT_ReplaceAliasWithIdentifierProperty.value() > 1 ? "Identifier" : "Alias", "");
  out.writeIntField("Alignment", -1);
  // The package name here and the class name below are read with value(), so the group must have
  // both. WriteZVBFile calls this function only when getIsLegacyStorageClass() holds.
  out.writeTextField("CSCPackageName", group.getPackageName().value());
  out.writeTextField("ParameterOrSignal", "Signal");
  out.writeTextField("CustomStorageClass", group.getCustomStorageClassName().value());

  out.beginRecord("CustomAttributes");
  out.beginRecord("Object");
  out.beginRecord("ObjectProperties");
  const MappingProperties properties = group.getInstSpecificProperties().value();
  // The field names come from the mapping itself, so each property of the group appears under its
  // own name and in the order of the list.
  for (const MappingProperty& property : properties)
    out.writeTextField(property.name, property.value);
  // These three calls close the inner ObjectProperties, Object and CustomAttributes; the two after
  // them close the outer ObjectProperties and Object.
  out.endRecord();
  out.endRecord();
  out.endRecord();

  out.endRecord();
  out.endRecord();
}

} // namespace

// Writes one flat record whose single nested part is the storage class of a legacy group. The
// record opened first stays open until the last line, and writeLegacyStorageClass closes all that
// it opens, so the fields after it belong to the group again.
void WriteCoderGroupToZVBFile::WriteZVBFile(const CoderDataGroup& group) const {
  ZVBCG::ZVBContext& out = *fRootBD->getZVBContext();
  // Null when the group has no access method, so it is tested before its memory section is read
  // and also supplies HasAccessMethod.
  const AccessMethod* accessMethod = group.getAccessMethod();

  out.beginRecord("CoderDataGroup");
  out.writeTextField("Name", group.getName());
  out.writeTextField("UserProvidedName", group.userProvidedName);
  out.writeIntField("GroupIndex", group.getGroupIndex());
  out.writeTextField("DataScope", group.dataScope);
  out.writeTextField("StructTypeDefScope", group.structTypeDefScope);
  out.writeTextField("MemorySectionPackage", group.memorySectionPackage);
  out.writeTextField("MemorySection", group.memorySection);
  // This flag goes out as the text "1" or "0", whereas IsMemorySectionConst and its neighbours are
  // integer fields. A reader of the record sees the difference, so keep the kind of each field
  // when changing it.
  out.writeTextField("MemorySectionIsLegacy", group.isMemorySectionLegacy ? "1" : "0");
  // Without an access method the field is left out altogether rather than written empty;
  // HasAccessMethod tells the two cases apart.
  if (accessMethod)
    out.writeTextField("AccessMethodMemorySection", accessMethod->memorySection);
  out.writeTextField("Description", group.description);
  out.writeTextField("Identification", group.identification);
  out.writeIntField("IsInstanceSpecific", group.isInstanceSpecific());
  out.writeTextField("Initializer", "0");
  out.writeIntField("IsMemorySectionConst", group.isMemorySectionConst);
  out.writeIntField("IsMemorySectionVolatile", group.isMemorySectionVolatile);
  out.writeTextField("MemorySectionQualifier", group.memorySectionQualifier);
  out.writeTextField("DataInit", toString(group.dataInit));
  out.writeTextField("AsStructure", toString(group.asStructure));
  out.writeIntField("HasAccessMethod", accessMethod != nullptr);
  out.writeTextField("ModelrefBlock", "0");
  out.writeIntField("IsDataTransferGroup", group.getIsDataTransferGroup());
  out.writeIntField("IsPointer", group.isPointer);
  out.writeIntField("IsSelf", group.isSelfGroup());
  out.writeIntField("IsSynthesized", group.getSynthesized());
  out.writeTextField("DefinitionFileRule", group.definitionFileRule);
  out.writeTextField("SynthesizedNamePrefix", group.getSynthesizedNamePrefix());
  out.writeIntField("IsOpaque", group.isOpaque);
  out.writeIntField("IsLegacyStorageClass", group.getIsLegacyStorageClass());
  out.writeTextField("GroupContains", toString(group.groupContains));
  out.writeIntField("IsPolymorphic", group.isPolymorphic());
  out.writeTextField("ImplementationType", toString(group.getImplementationType()));
  if (group.getIsLegacyStorageClass())
    writeLegacyStorageClass(out, group);
  out.writeTextField("ContainsInstanceSpecificParameter", group.containsInstanceSpecificParameter ? "1" : "0");
  // With code variants a group named "Rotor" yields "ROTOR_VARIANT_EXISTS"; without them the field
  // is empty. The classic locale keeps the upper-casing independent of the global locale of the
  // process.
  out.writeTextField("HasElement",
                     BDConfigForCodeVariants(fRootBD->getCompBd())
                         ? boost::to_upper_copy(group.userProvidedName, std::locale::classic()) + "_VARIANT_EXISTS"
                         : "");
  out.endRecord();
}

} // namespace VQCG
