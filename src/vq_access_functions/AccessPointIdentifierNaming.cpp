/*
 * Builds the names of access functions and of the files that hold them from naming rules. A
 * function name is made once for a context and granularity and then kept in the object; functions
 * defined elsewhere take their name from the naming service, the others from registration. A file
 * name comes from the data's coder group if both use the same rule. Otherwise it is formed from
 * the name of the system or model and completed with an extension.
 */
#include "vqcg_impl/vq_access_functions/AccessPointIdentifierNaming.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDI.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CallGraph.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "vqcg_impl/identifiers/NamingService.h"

#include <boost/algorithm/string/erase.hpp>

namespace ZVBCG {
namespace {

using ZVB_CORE::FileType;

/// By access-function context.
constexpr std::array<std::string_view, 5> kContextMethodNames{"get", "set", "start", "initialize", "terminate"};

/// Functions that other code defines have the name that their rule gives, even if the model uses it otherwise too.
bool hasExternalName(const ZVB_CORE::CoderDI& di) {
  // Storage classes other than these two give false, even for imported data.
  const ssZVBStorageType kind = di.specifiedStorageClass();
  return (kind == ssZVBStorageType::Custom || kind == ssZVBStorageType::Auto) &&
         (!di.getHeaderFile().empty() || di.isImported());
}

const std::string& fileNameOf(const bdCompInfo& system, FileType type) {
  // Without the feature, a system's header and source share one base name.
  if (!VQFEAT_ControlSourceFileNaming.isOn())
    return system.fileName;
  return type == FileType::Header ? system.headerFileName : system.sourceFileName;
}

bool followsFileNamingRules(const VQRootBD* bd) {
  return (bd->getIsKVTTarget() || bd->isZDXTarget()) && bd->getCompBd()->configForPureZVB();
}

// The sources have a fixed precedence: for a header on a ZDX target a nonempty owner wins even
// over the system, then comes the system's own file name, and last the model's.
std::string baseNameOf(const VQRootBD* bd, const bdCompInfo* system, FileType type) {
  if (type == FileType::Header && bd->isZDXTarget() && !bd->getZDXOwner().empty())
    return bd->getZDXOwner();
  if (system)
    return fileNameOf(*system, type);
  // The packaging manager is asked only if the feature is on and a CGModel exists; otherwise the
  // model's name serves for both file types.
  if (!VQFEAT_ControlSourceFileNaming.isOn() || !bd->getCGModel())
    return bd->getName();
  return VQCG::getFilePackagingManager(bd).fileNames.getFileName(type == FileType::Header ? "ModelHeaderFile"
                                                                                          : "ModelSourceFile");
}

bool isGlobalFunction(const VQCompBD* cbd, const bdCompInfo* system) {
  const SubsystemBlock* block = system ? system->getSubsystemBlock() : nullptr;
  if (!BlockIsVequorFunction(block))
    return false;
  // The catalog may have no entry for the block. The flag on the block then decides alone.
  const auto* function =
      vq::fcncall::getFunctionCatalog(cbd).getCompFcnFromDefiningBlock(block->GetVequorFunctionName(), block);
  return block->GetVequorFunctionSubsystemIsGlobal() ||
         (function && function->getFunctionCompiledVisibility() == vq::fcncall::FunctionVisibility::Global);
}

// The rule is changed in place, so the caller sees it without the part that is dropped here.
std::string stemFromRule(std::string& rule, std::string_view name, std::string_view userName, FileType type,
                         const VQCompBD* cbd, const bdCompInfo* system) {
  const VQRootBD* bd = cbd->getRootBD();
  std::string base = baseNameOf(bd, system, type);
  // If the base is already the model's name, $R is dropped where it stands next to $N, so $R$N.h
  // becomes $N.h. This must precede the test below, which compares the whole rule: a global
  // function's header for a model named engine then gets the base engine_private.
  if (base == bd->getName() && (rule.find("$N$R") != rule.npos || rule.find("$R$N") != rule.npos))
    boost::erase_first(rule, "$R");

  // The header of a global function is public, so the function's data goes elsewhere.
  if (type == FileType::Header && (rule == "$N" || rule == "$N.h") && isGlobalFunction(cbd, system) &&
      !bd->getIsCompactFileFormat())
    base += "_private";
  // The file name is not held to a length limit; just the text used for mangling is cut to what
  // the naming service takes.
  return registerId(cbd, {.kind = SFS_CUSTOM_RULE,
                          .maxLength = SFSConfig::kUnlimitedLength,
                          .name = base,
                          .group = userName,
                          .rule = rule,
                          .mangleSource = vq::truncated(name, SFSText::kMaxLength)});
}

} // namespace

std::unique_ptr<ZVB_CORE::AccessFcnNamingService> AccessPointIdentifierNaming::clone() const {
  return std::make_unique<AccessPointIdentifierNaming>(*this);
}

std::string AccessPointIdentifierNaming::createFunctionIdentifierName(ZVB_CORE::AccessFcnContext context,
                                                                      ZVB_CORE::AccessFcnGranularity granularity,
                                                                      std::string_view name, std::string_view rule,
                                                                      const ZVB_CORE::CoderDI* di) const {
  // The key leaves out the name, the rule and the CoderDI, so one object must serve a single data
  // element. A second call with another name but the same context and granularity would get the
  // first name back.
  if (const auto cached = fNames.find({context, granularity}); cached != fNames.end())
    return cached->second;

  const VQRootBD* bd = fCompBD->getRootBD();
  // The method name is picked by the context's numeric value, so the order of the array must
  // follow the enumeration. A value past its five entries throws.
  SFSConfig request{.mdlInfo = createMdlInfo(bd, createRegMdlInfo(MDLINFO_GENERATED_ID, bd->getName())),
                    .kind = SFS_CUSTOM_RULE,
                    .name = name,
                    .method = kContextMethodNames.at(static_cast<std::size_t>(context)),
                    .group = di->getCoderGroupName(),
                    .rule = rule,
                    .mangleSource = fMangleSource};
  return fNames[{context, granularity}] =
             hasExternalName(*di) ? VQCG::NamingService::getIdentifier(bd, request) : registerId(fCompBD, request);
}

std::string AccessPointIdentifierNaming::createFileIdentifierName(std::string_view rule, std::string_view name,
                                                                  FileType type, const CG::Var* var) const {
  if (rule.empty())
    return {};

  // Functions that follow the rule of their data's group share that group's file.
  const ZVBCGVarGroup* varGroup = var ? fCompBD->getRootBD()->getZVBContext()->GetVarGroupForCGVar(var) : nullptr;
  // Rules are compared as text with the group's own. On a match the group's file name is returned
  // as it is, so the functions and their data end up in one file.
  if (varGroup && varGroup->getCategory() == VQCG::tCoderDataGroup) {
    const VQCG::CoderDataGroup& group = *varGroup->getCoderDataGroup();
    if (type == FileType::Header && rule == group.headerFileRule)
      return varGroup->getHeaderFileFromNamingRule();
    if (type == FileType::Source && rule == group.definitionFileRule)
      return varGroup->getDefinitionFileFromNamingRule();
  }

  // A copy is needed because the function below may change the rule that it receives.
  std::string ownRule(rule);
  return getFileNameFromNamingRule(ownRule, name, name, type, fCompBD, vqCGSysList(fCompBD).back());
}

std::string getFileNameFromNamingRule(std::string& rule, std::string_view name, std::string_view userName,
                                      FileType type, const VQCompBD* cbd, const bdCompInfo* system) {
  const VQRootBD* bd = cbd->getRootBD();
  // For a referenced model the hidden subsystem stands for the model, otherwise the last system in
  // the list does.
  const bdCompInfo* model =
      bd->isModelReferenceTarget() ? ModelrefGetHiddenSubsystemCompInfo(cbd) : vqCGSysList(cbd).back();
  // If the target does not follow file naming rules, the rule and the given system are ignored and
  // the file is that of the model's system.
  const std::string stem =
      followsFileNamingRules(bd) ? stemFromRule(rule, name, userName, type, cbd, system) : fileNameOf(*model, type);

  const std::string extension = type == FileType::Header ? ".h" : "." + bd->getCGModel()->getLangFileExt();
  // A rule such as $N.h already yields the extension, so engine.h stays as it is while engine
  // becomes engine.h.
  return stem.find(extension) == stem.npos ? stem + extension : stem;
}

} // namespace ZVBCG
