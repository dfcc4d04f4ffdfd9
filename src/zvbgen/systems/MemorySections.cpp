// The memory-section fields of the System records and of their defaults.

#include "zvbgen/systems/MemorySections.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderGroupMappingInfo.h"
#include "cgmodel/coder_groups/MemorySection.h"
#include "clients/dictionary/CoderDictionary.h"
#include "clients/dictionary/StoragePackages.h"
#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "numeric/Array.h"
#include "numeric/Environment.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

namespace {

using CodeSpecifications::ModelElementType;
using SubsystemBlockPrmCoderDataHelper::MemorySectionUsage;

constexpr std::string_view kInheritFromModel = "Inherit from model";
constexpr std::string_view kNoPackage = "--- None ---";
constexpr std::string_view kDefaultSection = "Default";

// An empty name and the "--- None ---" entry both mean that no package is set.
bool isNoPackage(std::string_view package) {
  return package.empty() || package == kNoPackage;
}

/// The model takes its memory sections from the coder dictionary, through the mapping of its function defaults.
bool usesDictionarySections(const VQRootBD* bd) {
  // Callers that get true here fetch the mapping client again and use it without a null test, so
  // the client check must stay part of this condition.
  return bd->getIsKVTTarget() && VqCoderMappingClient::getValidCMappingClient() && tavrencat::smIsUsingTavrencat();
}

/// A failed call leaves the first alone.
std::vector<std::string> currentPackages(const VQCompBD* cbd) {
  // The "--- None ---" entry goes in first, so the list is not empty even after a failure.
  // checkDictionaryPackage relies on this when it reads packages.front().
  std::vector<std::string> packages{std::string(kNoPackage)};
  const SubsystemBlock* root = cbd->getRootSubsystem();
  // Handle 0 is passed when the diagram has no root subsystem.
  krCallResult result = vqsvCallByName_NoThrow("coder.internal.CoderDataStaticAPI.getCurrentNonBuiltinPackages",
                                               {krCreateDoubleScalar(root ? root->getHandle() : 0)}, 1);
  // The diagnostic is tested first, so the outputs are not read after a failed call. The failure
  // is not reported; the caller gets the one-entry list.
  if (result.diagnostic || !result.outputs.front() || result.outputs.front()->getNumberOfElements() == 0)
    return packages;
  const krArray* listed = result.outputs.front().get();
  VQ_ASSERT_MSG(krIsCell(listed), "krIsCell(results0)");
  for (std::size_t i = 0; i < listed->getNumberOfElements(); ++i)
    packages.push_back(KestrumStringUtils::getKestrumStdString(listed->getCell(i).get()));
  return packages;
}

/// The checks of a section that the coder dictionary defines: one package per subsystem, one that the model can use,
/// and the one that the mapping gives the model's functions.
void checkDictionaryPackage(const VQRootBD* bd, const SubsystemBlock* block, std::string_view field,
                            const std::string& section, DictionaryPackages& dictionaryPackages, std::string& package) {
  const std::string sectionPackage = SubsystemBlockPrmCoderDataHelper::getTavrencatMemSecPackage(section);
  // "Default" and sections without a package belong to no package, so they pass and leave
  // `package` as it was.
  if (sectionPackage.empty() || section == kDefaultSection)
    return;

  // By whole names: a package is not allowed because its name lies inside another's.
  const std::vector<std::string>& packages = dictionaryPackages.get();
  // The message names packages[1], the first entry after "--- None ---", when there is one.
  if (std::ranges::find(packages, sectionPackage) == packages.end())
    vq::throwError(tavrencat::mapping::InconsistentMemorySectionPackage(
        block->getFullPath(), bd->getDisplayName(), section, sectionPackage,
        packages.size() > 1 ? packages[1] : packages.front()));
  // The first field with a package sets it for the whole record, and later fields must agree.
  // After a section from PkgA, another from PkgA passes and one from PkgB throws.
  if (package.empty())
    package = sectionPackage;
  else if (package != sectionPackage)
    vq::throwError(tavrencat::mapping::SubsystemMemorySectionInMultiplePackages(
        bd->getDisplayName(), block->getFullPath(), sectionPackage, package));

  const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient();
  const tavrencat::MemorySectionEntry* mapped =
      mapping->getDefaultsMemorySection(SubsystemBlockPrmCoderDataHelper::getMemSecType(field));
  // At this point `package` equals the section's own package. A mapping without a section, or a
  // section without a package, sets no limit.
  if (mapped && !mapped->package.empty() && mapped->package != package)
    vq::throwError(tavrencat::mapping::SubsystemMemSecPkgMisMatch(bd->getDisplayName(), block->getFullPath(), package,
                                                                  mapped->package));
}

/// A section that the mapping gives a default: its class name for a legacy one, or a record of its statements.
void writeMappedSection(vqs::writer::blockDiagram& writer, std::string_view field,
                        const tavrencat::MemorySectionEntry* section, bool isData) {
  if (!section) {
    writer.wrStringParam(field, kDefaultSection);
  } else if (section->isLegacy) {
    writer.wrStringParam(field, section->className);
  } else {
    // One when the statements surround each variable separately, zero for any other setting.
    const std::string_view perVariable =
        vqs::writer::BoolToString::OneZero(section->statementsSurround == "EachVariable");
    writer.wrElement(field, [&] {
      if (isData) {
        writer.wrStringParam("PreStatement", section->preStatement);
        writer.wrStringParam("PostStatement", section->postStatement);
        writer.wrStringParam("Comment", section->comment);
        writer.wrUnquotedParam("PragmaPerVar", perVariable);
        writer.wrStringParam("PrePragma", section->preStatement);
        writer.wrStringParam("PostPragma", section->postStatement);
      } else {
        writer.wrStringParam("PrePragma", section->preStatement);
        writer.wrStringParam("PostPragma", section->postStatement);
        writer.wrStringParam("Comment", section->comment);
        writer.wrUnquotedParam("PragmaPerVar", perVariable);
      }
      // These three values are fixed and do not depend on the section.
      writer.wrUnquotedParam("IsConst", vqs::writer::BoolToString::OneZero(false));
      writer.wrUnquotedParam("IsVolatile", vqs::writer::BoolToString::OneZero(false));
      writer.wrStringParam("Qualifier", "");
    });
  }
}

/// The model's setting, which must be a section of its package unless the mapping decides.
void writeCheckedDefault(const VQRootBD* bd, vqs::writer::blockDiagram& writer, std::string_view field,
                         std::string value, const LegacyMemorySections& list) {
  const std::string& package = bd->getMemorySectionPackage();
  // Without a package the field becomes "Default", whatever value was passed in.
  if (package.empty()) {
    writer.wrStringParam(field, kDefaultSection);
    return;
  }
  // The package "--- None ---" with the value "Default" passes without a look at the list. Another
  // combination must be in the list, unless a valid mapping client exists; in that case the value
  // is written unchecked.
  if ((package != kNoPackage || value != kDefaultSection) && !isInMemorySectionList(value, list) &&
      !VqCoderMappingClient::getValidCMappingClient())
    vq::throwError(Vequor::Engine::InvalidMemSecForSystemDefaults(value, field, bd->getDisplayName(), package));
  writer.wrStringParam(field, value);
}

/// The default that the memory-section mapping gives the field's category.
std::string defaultDataSection(const VQRootBD* bd, std::string_view field) {
  using Mapping = VQCG::MemorySectionsMappingInfo;
  // Pairs a field name with the getter of its category. A data field that is missing here gets
  // "Default" without an error, so a new category needs a row of its own.
  constexpr std::pair<std::string_view, std::string (Mapping::*)() const> kCategories[] = {
      {"MemSecDataInputs", &Mapping::getDefaultRootInputsMemorySectionsName},
      {"MemSecDataOutputs", &Mapping::getDefaultRootOutputsMemorySectionsName},
      {"MemSecDataConstants", &Mapping::getDefaultConstantsMemorySectionsName},
      {"MemSecDataInternal", &Mapping::getDefaultInternalDataMemorySectionsName},
      {"MemSecDataParameters", &Mapping::getDefaultParameterMemorySectionsName},
  };
  const Mapping* mapping = bd->getCompBd()->getMemorySectionsMappingInfo();
  // The projection compares the first member of each pair with the field name; reaching the end
  // means that the field is unknown.
  const auto* category =
      std::ranges::find(kCategories, field, &std::ranges::range_value_t<decltype(kCategories)>::first);
  if (!mapping || category == std::end(kCategories))
    return std::string(kDefaultSection);
  // The brackets around the member access are needed, because a call binds more tightly than ->*.
  return (mapping->*category->second)();
}

} // namespace

// Fills the list on the first call. The result of a failed query is kept as well, so the
// environment is not asked again. The returned reference holds as long as this object does, since
// the stored list is not replaced.
const std::vector<std::string>& DictionaryPackages::get() {
  if (!packages_)
    packages_ = currentPackages(cbd_);
  return *packages_;
}

LegacyMemorySections getLegacyMemorySectionList(const VQRootBD* bd, std::string_view elementKind) {
  if (!VQCG::canAccessTavrencat(bd))
    return std::nullopt;
  // A kind other than "Function" or "Parameter" is treated as signal data, without an error.
  const MemorySectionUsage usage = elementKind == "Function"    ? MemorySectionUsage::Function
                                   : elementKind == "Parameter" ? MemorySectionUsage::Parameter
                                                                : MemorySectionUsage::Signal;
  SubsystemBlockPrmCoderDataHelper::MemorySectionList list =
      SubsystemBlockPrmCoderDataHelper::getLegacyMemorySections(bd, usage);
  // Raised before the empty test, so that a failed query is not mistaken for a package without
  // sections.
  vq::throwIfError(list.error);
  if (list.names.empty())
    return std::nullopt;
  return std::move(list.names);
}

// With no list the answer is false for every name. For WriteSystemMemorySection this means that a
// section set on the block itself is refused.
bool isInMemorySectionList(std::string_view name, const LegacyMemorySections& list) {
  return list && std::ranges::find(*list, name) != list->end();
}

// Makes the three queries up front, so an error in one of them is thrown here, before a field is
// checked.
LegacyMemorySectionLists::LegacyMemorySectionLists(const VQRootBD* bd)
    : functions(getLegacyMemorySectionList(bd, "Function")), parameters(getLegacyMemorySectionList(bd, "Parameter")),
      signals(getLegacyMemorySectionList(bd, "Signal")) {}

void WriteSystemMemorySection(const VQRootBD* bd, BdWriteInfo* wrInfo, const SubsystemBlock* block,
                              std::string_view field, MemorySectionGetter getter, const LegacyMemorySections& list,
                              DictionaryPackages& packages, std::string& package) {
  const std::string section = getter(block);
  // Nothing is written in these two cases, and `package` stays unchanged, so the field does not
  // bind the later ones.
  if (block->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_AUTO || section == kInheritFromModel)
    return;

  // A section outside the list ends in one of two errors: one when it has no package at all, the
  // other when it has a package but is not valid for this field.
  if (!isInMemorySectionList(section, list)) {
    const std::string sectionPackage = SubsystemBlockPrmCoderDataHelper::getTavrencatMemSecPackage(section);
    if (isNoPackage(sectionPackage))
      block->CreateDiagnosticAndThrow(Vequor::Engine::NoMemSecPackageForSystem(section, block->getFullPath()));
    block->CreateDiagnosticAndThrow(
        Vequor::Engine::InvalidMemSecForSystem(section, field, block->getFullPath(), sectionPackage));
  }
  // The dictionary checks come before the write, so a refused section does not reach the record.
  // They may also set `package` for the fields that follow.
  if (usesDictionarySections(bd))
    checkDictionaryPackage(bd, block, field, section, packages, package);
  wrInfo->getWriter()->wrStringParam(field, section);
}

void writeFuncMemSecDefault(const VQRootBD* bd, BdWriteInfo* wrInfo, std::string_view field, std::string_view setting,
                            const LegacyMemorySections& list) {
  vqs::writer::blockDiagram& writer = *wrInfo->getWriter();
  // When the dictionary decides, `setting` and `list` play no part, and the field is written from
  // the mapping's default.
  if (usesDictionarySections(bd)) {
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient();
    writeMappedSection(writer, field,
                       mapping->getDefaultsMemorySection(SubsystemBlockPrmCoderDataHelper::getMemSecType(field)),
                       /*isData=*/false);
    return;
  }
  writeCheckedDefault(bd, writer, field, std::string(setting), list);
}

// Works like writeFuncMemSecDefault, but takes no setting: outside the dictionary case the value
// comes from defaultDataSection, by field name.
void writeDataMemSecDefault(const ZVBInfo* info, std::string_view field, const LegacyMemorySections& list) {
  const VQRootBD* bd = info->bd;
  vqs::writer::blockDiagram& writer = *info->writeInfo->getWriter();
  if (usesDictionarySections(bd)) {
    const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient();
    writeMappedSection(writer, field,
                       mapping->getDefaultsMemorySection(SubsystemBlockPrmCoderDataHelper::getMemSecType(field)),
                       /*isData=*/true);
    return;
  }
  // The derived default goes through the same check as a function setting, so a category whose
  // section is not in the list can throw here.
  writeCheckedDefault(bd, writer, field, defaultDataSection(bd, field), list);
}
