// The names of the model's files and of the systems that ask for files of their own, with their checks.
#include "vqcg_impl/files/CompZVBFileNames.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/systems/zvbCompInfo.h"
#include "engine/types/DataTypeTable.h"
#include "identifiers/NameSpace.h"
#include "identifiers/NamingRule.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/Strings.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/identifiers/NamingService.h"
#include "zvbgen/files/FileNameSteps.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace zvbfiles {

bool controlsSourceFileNaming() {
  return VQFEAT_ControlSourceFileNaming.isOn();
}

const std::string& headerName(const bdCompInfo& system) {
  return controlsSourceFileNaming() ? system.headerFileName : system.fileName;
}

const std::string& sourceName(const bdCompInfo& system) {
  return controlsSourceFileNaming() ? system.sourceFileName : system.fileName;
}

void setHeaderName(bdCompInfo& system, const std::string& name) {
  (controlsSourceFileNaming() ? system.headerFileName : system.fileName) = name;
}

void setBothNames(bdCompInfo& system, const std::string& header, const std::string& source) {
  setHeaderName(system, header);
  if (controlsSourceFileNaming())
    system.sourceFileName = source;
}

vqsvDiagnosticImpl* addFileNameToMdlInfos(const VQCompBD* cbd, const VQBlock* owner, MdlInfoType kind,
                                          std::string_view name, bool report) {
  if (name.empty() || vqsvIsWhitespaceString(name))
    return nullptr;
  const VQRootBD* root = cbd->getRootBD();
  const bool isCppSimulationTarget = VQFEAT_ModelReferenceHonorsSimTargetLang.value() != 0 &&
                                     root->getMdlRefTgtType() == MdlRefTgtType::Simulation &&
                                     root->getSimTargetLang() == TargetLang::Cpp;
  const std::string ownerText = owner ? getFormattedBlockPath(owner, kPathOnOneLine) : root->getName();
  const std::string base(name);
  if (vqsvDiagnosticImpl* diagnostic =
          vqAddInfoToMdlInfos(root, base + (isCppSimulationTarget ? ".cpp" : ".c"), kind, ownerText, report))
    return diagnostic;
  return vqAddInfoToMdlInfos(root, base + ".h", kind, owner ? ownerText : std::string(), report);
}

} // namespace zvbfiles

namespace {

using namespace zvbfiles;

enum class ModelFileKind { Header = 1, Source = 2, Data = 3 };

/// The model's naming rule for files of the kind; empty where the model's name is used.
std::string modelFileRule(const VQRootBD* root, ModelFileKind kind) {
  if (!controlsSourceFileNaming())
    return {};
  switch (kind) {
  case ModelFileKind::Header: return root->getKVTHeaderFileName();
  case ModelFileKind::Source: return root->getKVTSourceFileName();
  case ModelFileKind::Data: return root->getKVTDataFileName();
  }
  return {};
}

/// The base name of a model file: the model's name, or what the model's rule for the kind makes of it.
std::string modelFileBaseName(const VQCompBD* cbd, std::string_view suffix, ModelFileKind kind) {
  const VQRootBD* root = cbd->getRootBD();
  std::string name = root->getName();
  const std::string rule = modelFileRule(root, kind);
  const bool isByRule = !rule.empty();
  if (isByRule) {
    SFSConfig request{.maxLength = SFSConfig::kUnlimitedLength, .fileKind = suffix, .rule = rule};
    name = VQCG::NamingService::getIdentifier(root, request);
  }
  if (cbd->isBFcnTarget())
    name += "_bf";
  else if (cbd->compileSupportsAcceleration())
    name += "_acc";
  else if (root->isModelReferenceTarget())
    name += "_mrr";
  if (!isByRule) {
    if (!suffix.empty())
      name += "_" + std::string(suffix);
    else if (kind == ModelFileKind::Data)
      name += "_data";
  }
  return name;
}

class FileNaming {
public:
  explicit FileNaming(VQCompBD* cbd)
      : cbd_(cbd), root_(cbd->getRootBD()), table_(VQCG::getFilePackagingManager(root_).fileNames) {
    const VQCG::CGModel* model = VQCG::getCastedCGModel(root_);
    VQ_ASSERT_MSG(model, "the diagram has no code-generation model");
    sourceExtension_ = "." + model->getLangFileExt();
    table_.setSourceExtension(sourceExtension_);
  }

  vqsvDiagnosticImpl* run() {
    if (vqsvDiagnosticImpl* diagnostic = nameModelFiles())
      return diagnostic;
    if (vqsvDiagnosticImpl* diagnostic = claimSharedTypeHeaders())
      return diagnostic;
    if (vqsvDiagnosticImpl* diagnostic = nameSystemsWithFilesOfTheirOwn())
      return diagnostic;
    return checkDataTypeHeaders();
  }

private:
  std::string base(std::string_view suffix, ModelFileKind kind) const { return modelFileBaseName(cbd_, suffix, kind); }

  /// Only a rule can make the name empty, as one made of a user token that the model leaves empty does: no file can
  /// be named so, whatever the target.
  vqsvDiagnosticImpl* checkNotEmpty(const std::string& name, ModelFileKind kind) const {
    if (!name.empty())
      return nullptr;
    constexpr std::string_view kKindNames[] = {"header", "source", "data"};
    return vqsvCreateDiagnostic(Vequor::Engine::EmptyModelFileName(
        modelFileRule(root_, kind), std::string(kKindNames[static_cast<int>(kind) - 1])));
  }
  void record(const std::string& key, std::string name, std::string extension) {
    table_.addFileName(key, VQCG::FileName(std::move(name), std::move(extension)));
  }

  vqsvDiagnosticImpl* nameModelFiles() {
    bdCompInfo& rootSystem = *cbd_->getRootCompInfo();
    const bool isMdlRef = root_->isModelReferenceTarget();
    std::string header = base("", ModelFileKind::Header);
    if (vqsvDiagnosticImpl* diagnostic = checkNotEmpty(header, ModelFileKind::Header))
      return diagnostic;
    setHeaderName(rootSystem, header);
    // A referenced model's files go by its name; its root system keeps the suffixed header name.
    if (isMdlRef)
      header = root_->getName();
    if (vqsvDiagnosticImpl* diagnostic =
            addFileNameToMdlInfos(cbd_, nullptr, MDLINFO_MODEL_FILE, header, /*report=*/true))
      return diagnostic;
    record("ModelHeaderFile", header, ".h");
    if (!controlsSourceFileNaming())
      return nullptr;

    std::string source = base("", ModelFileKind::Source);
    if (vqsvDiagnosticImpl* diagnostic = checkNotEmpty(source, ModelFileKind::Source))
      return diagnostic;
    rootSystem.sourceFileName = source;
    if (isMdlRef)
      source = root_->getName();
    record("ModelSourceFile", source, sourceExtension_);

    std::string data = base("", ModelFileKind::Data);
    if (vqsvDiagnosticImpl* diagnostic = checkNotEmpty(data, ModelFileKind::Data))
      return diagnostic;
    if (data == source && root_->getFilePackagingFormat() != FilePackagingFormat::Compact)
      return vqsvCreateDiagnostic(Vequor::Engine::SameNamedModelSourceAndDataFile(data + ".c"));
    rootSystem.dataFileName = data;

    std::string types = base("types", ModelFileKind::Header);
    std::string privateHeader = base("private", ModelFileKind::Header);
    std::string capiHeader = base("capi", ModelFileKind::Header);
    std::string capiHost = base("capi_host", ModelFileKind::Header);
    std::string dataInterface = base("dt", ModelFileKind::Header);
    std::string testHeader = base("testinterface", ModelFileKind::Header);
    std::string capiSource = base("capi", ModelFileKind::Source);
    std::string testSource = base("testinterface", ModelFileKind::Source);
    if (isMdlRef) {
      data = source + "_data";
      types = header + "_types";
      privateHeader = header + "_private";
      capiHeader = capiSource = header + "_capi";
      capiHost = header + "_capi_host";
      dataInterface = header + "_dt";
      testHeader = testSource = header + "_testinterface";
    }

    record("ModelDataFile", data, sourceExtension_);
    record("ModelTypesFile", types, ".h");
    record("ModelPrivateFile", privateHeader, ".h");
    record("ModelCapiHdrFile", capiHeader, ".h");
    record("ModelCapiSrcFile", capiSource, sourceExtension_);
    record("ModelCapiHostHdrFile", capiHost, ".h");
    record("ModelExtModeDataInterfaceFile", dataInterface, ".h");
    record("ModelTestIfHdrFile", testHeader, ".h");
    record("ModelTestIfSrcFile", testSource, sourceExtension_);
    record("ModelTgtConnSourceFile", source + "_tgtconn", sourceExtension_);
    table_.addFileName("KVTHdrFileBannerTemplate", VQCG::FileName(root_->getKVTHdrFileBannerTemplate()));
    table_.addFileName("KVTSrcFileBannerTemplate", VQCG::FileName(root_->getKVTSrcFileBannerTemplate()));

    const std::string mainFile = !root_->getIsKVTTarget() ? (root_->getZVBLVTInterface() ? "classic_main" : "rt_main")
                                 : root_->getGenerateSampleKVTMain() ? "kvt_main"
                                                                     : "rt_main";
    record("ModelMainSrcFile", mainFile, sourceExtension_);
    record("ModelMainHdrFile", mainFile, ".h");
    return nullptr;
  }

  /// The headers of types that models share; the first refusal ends the step.
  vqsvDiagnosticImpl* claimSharedTypeHeaders() const {
    constexpr std::string_view kSharedTypeHeaders[] = {
        "zvbtypes", "multiword_types", "model_reference_types", "builtin_typeid_types", "half_types", "image_types"};
    for (const std::string_view header : kSharedTypeHeaders)
      if (vqsvDiagnosticImpl* diagnostic =
              addFileNameToMdlInfos(cbd_, nullptr, MDLINFO_MODEL_FILE, header, /*report=*/false))
        return diagnostic;
    return nullptr;
  }

  /// The text that the file-name option makes the name of the system's files; empty for automatic names.
  vqsvDiagnosticImpl* candidateName(const bdCompInfo& system, std::string& name) const {
    const SubsystemBlock* block = system.getSubsystemBlock();
    const UserZVBSysCode codeOption = block->getUserZVBSystemCodeOpt();
    switch (block->getZVBFileNameOpts()) {
    case FileNameOption::Auto: name.clear(); return nullptr;
    case FileNameOption::SubsystemName: {
      const std::string& reference = block->getReferenceBlock();
      name = !reference.empty() && codeOption == USER_ZVBSYSCODE_REUSED_FCN
                 ? reference.substr(reference.find_last_of('/') + 1)
                 : block->getName();
      boost::algorithm::trim(name);
      if (!block->IsReusableLibrarySS() && (root_->isModelReferenceTarget() || qualifiesByModelName()))
        name = root_->getName() + "_" + name;
      if (!vq::isCIdentifier(boost::algorithm::trim_copy(name)))
        return vqsvCreateDiagnostic(Vequor::blocks::InvalidZVBFileName(name, vq::toUtf16(block->getFullPath())));
      return nullptr;
    }
    case FileNameOption::FunctionName: {
      // A further instance of a reused function has the function name of its first instance.
      const bdCompInfo* first = system.getChildCallGraph()->getFirstInstance()->getCompInfo();
      name = boost::algorithm::trim_copy(first->getZvbCompInfo()->functionName);
      VQ_ASSERT_MSG(!name.empty(), "a subsystem named after its function has no function name");
      return nullptr;
    }
    case FileNameOption::UserSpecified: {
      VQ_ASSERT_MSG(!block->getZVBFileName().empty(), "a subsystem asks for a file name of its own and gives none");
      name = boost::algorithm::trim_copy(block->getZVBFileName());
      // Generated files stay in the build folder.
      if (name.find_first_of("/\\") != std::string::npos)
        return vqsvCreateDiagnostic(Vequor::blocks::InvalidZVBFileName(name, vq::toUtf16(block->getFullPath())));
      return nullptr;
    }
    }
    return vqsvCreateOutOfMemoryDiagnostic();
  }

  bool qualifiesByModelName() const {
    return cbd_->qualifiesSystemFileNames() && ZVBCG::SFS(root_->getCustomSymbolStrFcn()).countToken('R') > 0;
  }

  vqsvDiagnosticImpl* checkSystemFileName(const SubsystemBlock* block, const std::string& name) const {
    const std::u16string path = vq::toUtf16(block->getFullPath());
    const std::string mdlRefSuffix = root_->isModelReferenceTarget() ? "_mrr" : "";
    for (const VQCG::ModelFileType type :
         {VQCG::ModelFileType::Header, VQCG::ModelFileType::Source, VQCG::ModelFileType::Data,
          VQCG::ModelFileType::Types, VQCG::ModelFileType::Private}) {
      const bool isMain = type == VQCG::ModelFileType::Header || type == VQCG::ModelFileType::Source;
      if (name == table_.getFileNameFromTable(type) + (isMain ? mdlRefSuffix : ""))
        return vqsvCreateDiagnostic(
            Vequor::Engine::SysGenSameFileAsMdl(path, name, vq::toUtf16(root_->getDisplayName())));
    }
    if (name.starts_with("rt_sys"))
      return vqsvCreateDiagnostic(Vequor::Engine::SysIllegalFileName(path, name));
    return nullptr;
  }

  vqsvDiagnosticImpl* nameSystemsWithFilesOfTheirOwn() const {
    const bdCompInfo* rootSystem = cbd_->getRootCompInfo();
    for (bdCompInfo* system : vqCGSysList(cbd_)) {
      if (system == rootSystem)
        continue;
      const SubsystemBlock* block = system->getSubsystemBlock();
      VQ_ASSERT_MSG(block, "a system of the list has no block");
      const UserZVBSysCode codeOption = block->getUserZVBSystemCodeOpt();
      if (codeOption == USER_ZVBSYSCODE_AUTO || codeOption == USER_ZVBSYSCODE_INLINE ||
          system->getChildCallGraph()->isInlined()) {
        setBothNames(*system, "", "");
        continue;
      }

      std::string name;
      if (vqsvDiagnosticImpl* diagnostic = candidateName(*system, name))
        return diagnostic;
      VQ_ASSERT_MSG(!name.empty() || block->getZVBFileNameOpts() == FileNameOption::Auto,
                    "a subsystem asks for a file name of its own and has none");
      if (!name.empty())
        if (vqsvDiagnosticImpl* diagnostic = checkSystemFileName(block, name))
          return diagnostic;
      setBothNames(*system, name, name);

      const bool isHiddenModel = root_->isModelReferenceTarget() && block == cbd_->getHiddenRootSubsystem();
      if (!isHiddenModel && !block->IsReusableLibrarySS())
        if (vqsvDiagnosticImpl* diagnostic =
                addFileNameToMdlInfos(cbd_, block, MDLINFO_SYSTEM_FILE, name, /*report=*/true))
          return diagnostic;
    }
    return nullptr;
  }

  /// A data type's header may not take the name of a generated file, whatever its case.
  vqsvDiagnosticImpl* checkDataTypeHeaders() const {
    const DataTypeTable* types = root_->getDataTypeTable();
    const ZVBCG::ZVBCGNameSpaceC& nameSpace = ZVBCG::getNameSpace(root_);
    for (DTypeId id = 0; id < GetNumDataTypes(types); ++id) {
      if (CheckForBuiltInDataType(id))
        continue;
      std::string header = vqprmeng::dtGetDataTypeHeaderFile(types, id);
      if (header.empty())
        continue;
      if (header.find('.', header.find_last_of("/\\") + 1) == std::string::npos)
        header += ".h";
      if (nameSpace.containsKey(ZVBCG_ENV_FILES, boost::algorithm::to_lower_copy(header)))
        return vqsvCreateDiagnostic(
            Vequor::Engine::ZVBDataTypeHeaderFileIdConflict(DtGetDataTypeName(types, id), header));
    }
    return nullptr;
  }

  VQCompBD* cbd_;
  const VQRootBD* root_;
  VQCG::FileNameTable& table_;
  std::string sourceExtension_;
};

} // namespace

vqsvDiagnosticImpl* CompZVBFileNames(VQCompBD* cbd) {
  if (vqsvDiagnosticImpl* diagnostic = FileNaming(cbd).run())
    return diagnostic;
  return nameFileGroups(cbd);
}
