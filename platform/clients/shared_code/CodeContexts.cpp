#include "clients/shared_code/CodeContexts.h"

#include "clients/shared_code/SharedCodeStore.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "numeric/Environment.h"
#include "support/Assert.h"
#include "support/OutputFiles.h"
#include "support/Strings.h"

using VQCG::rls::CodeContextServices;

namespace {

/// In a library's shared utilities folder: the checksum of the settings under which its code was generated.
constexpr std::string_view kSettingsChecksumFile = "settings.md5";

/// The path in its library of the block that `block` is a copy of.
std::string libraryPathOf(const VQBlock* block) {
  const auto& harness = block->getGrBlockDiagram()->libraryCode.harness;
  const bool isComponentUnderTest = harness && harness->componentUnderTest == block;
  return isComponentUnderTest && block->getReferenceBlock().empty() ? harness->libraryBlock
                                                                    : block->getReferenceBlock();
}

std::string targetFolderName(const std::string& systemTargetFile, const std::string& hardware) {
  std::string name = std::filesystem::path(systemTargetFile).stem().string() + (hardware.empty() ? "" : "_" + hardware);
  std::ranges::replace_if(
      name, [](unsigned char c) { return !vq::isIdentifierChar(c); }, '_');
  return name.empty() ? "target" : name;
}

std::filesystem::path targetFolderOf(const VQRootBD* bd, const std::filesystem::path& root) {
  return root / targetFolderName(bd->getSTF(), bd->getTargetHWDeviceType());
}

/// The folder with all code of the library whose component a code-context build generates.
std::filesystem::path ownLibraryFolder(const VQRootBD* bd) {
  const std::string& block = bd->libraryCode.harness->libraryBlock;
  const std::string library = block.substr(0, block.find('/'));
  return targetFolderOf(bd, resolveLibraryFolder(bd, library).value_or(vq::outputFiles().folder())) / library;
}

std::string textInput(const krArrays& inputs, std::size_t index) {
  return krArrayToStdString(inputs.at(index).get());
}

/// Takes the library's folder, its name, the system target file and the hardware.
krEnvironment::NativeFunction librarySubfolder(std::string_view leaf) {
  return [leaf](const krArrays& inputs) {
    const std::filesystem::path folder = std::filesystem::path(textInput(inputs, 0)) /
                                         targetFolderName(textInput(inputs, 2), textInput(inputs, 3)) /
                                         textInput(inputs, 1) / leaf;
    return krArrays{krCreateString(folder.string())};
  };
}

} // namespace

SharedFunctionsReason VQCG::getSharedFunctionsReason(const VQCompBD* cbd) {
  return cbd->generatingSharedFunctions() ? SharedFunctionsReason::Available
                                          : cbd->getRootBD()->libraryCode.whyNoSharedFunctions;
}

bool CodeContextServices::isCodeContext(const VQRootBD* bd) {
  return bd->libraryCode.harness && bd->libraryCode.harness->isCodeContext;
}

bool CodeContextServices::isCodeContextCUT(const VQBlock* block) {
  const VQRootBD* bd = block->getGrBlockDiagram();
  return isCodeContext(bd) && bd->libraryCode.harness->componentUnderTest == block;
}

bool CodeContextServices::isAReferenceComponent(const SubsystemBlock* block) {
  return !block->getReferenceBlock().empty() || !block->getLibraryLink().subsystemReference.empty();
}

bool CodeContextServices::getHasAttachedContextsOnLinkedBlock(const SubsystemBlock* block) {
  return isAReferenceComponent(block) && block->getLibraryLink().hasCodeContexts;
}

std::string CodeContextServices::getRLSReferencedComponentName(const SubsystemBlock* block) {
  block = getReusableLibrarySubsystemWithLink(block);
  if (!block->getLibraryLink().subsystemReference.empty())
    return block->getLibraryLink().subsystemReference;
  const std::string path = libraryPathOf(block);
  return path.substr(path.rfind('/') + 1);
}

vqChecksumValue CodeContextServices::getSharedFunctionChecksum(const SubsystemBlock* block) {
  const auto& checksum =
      block->GetSubsystemCompInfo()->getChildCallGraph()->getFirstInstance()->getCompInfo()->getSharedFcnChecksum();
  VQ_ASSERT(checksum.has_value());
  return *checksum;
}

const SubsystemBlock* CodeContextServices::getEnclosingRLS(const VQBlock* block) {
  for (; block; block = block->getParent())
    if (block->asSubsystem() && block->asSubsystem()->IsReusableLibrarySS())
      return block->asSubsystem();
  return nullptr;
}

const SubsystemBlock* CodeContextServices::getReusableLibrarySubsystemWithLink(const SubsystemBlock* block) {
  if (isAReferenceComponent(block) || !block->GetSubsystemCompInfo())
    return block;
  for (const VqCallGraphNode* instance : block->GetSubsystemCompInfo()->getChildCallGraph()->getAllInstances())
    if (isAReferenceComponent(instance->getSubsystemBlock()))
      return instance->getSubsystemBlock();
  return block;
}

std::string getBlockCopiedFrom(const VQBlock* block) {
  std::string path = libraryPathOf(block);
  if (const std::size_t slash = path.find('/'); slash != path.npos)
    path[slash] = ':';
  return path;
}

bool getFunctionFilePackagingSuitableForRLS(const SubsystemBlock* block) {
  const FileNameOption file = block->getZVBFileNameOpts();
  return block->getUserZVBSystemCodeOpt() == USER_ZVBSYSCODE_REUSED_FCN &&
         (file == FileNameOption::Auto || file == FileNameOption::FunctionName);
}

std::optional<std::filesystem::path> resolveLibraryFolder(const VQRootBD* bd, const std::string& library) {
  const auto found = bd->libraryCode.libraries.find(library);
  if (found == bd->libraryCode.libraries.end())
    return std::nullopt;
  return (vq::outputFiles().folder() / found->second / "").lexically_normal();
}

std::filesystem::path getModelCodeGenFolder(const VQRootBD* bd) {
  const std::filesystem::path target = targetFolderOf(bd, vq::outputFiles().folder());
  return (bd->getMdlRefTgtType() == MdlRefTgtType::Code ? target / "_ref" : target) / bd->getName();
}

std::filesystem::path getModelSharedUtilsFolder(const VQRootBD* bd) {
  return (CodeContextServices::isCodeContext(bd) ? ownLibraryFolder(bd)
                                                 : targetFolderOf(bd, vq::outputFiles().folder())) /
         "_shared";
}

std::filesystem::path getSharedCodeLocation(const VQRootBD* bd) {
  return (CodeContextServices::isCodeContext(bd) ? ownLibraryFolder(bd) / kCurrentRelease
                                                 : getModelSharedUtilsFolder(bd)) /
         SCM::kDataFileName;
}

void defineLibraryCodeFunctions(const VQRootBD* bd) {
  krEnvironment& environment = numericEnvironment();
  environment.define(std::string(kLibraryFolderFunctions[0]), librarySubfolder(kCurrentRelease));
  environment.define(std::string(kLibraryFolderFunctions[1]), librarySubfolder("_shared"));
  environment.define("coder.internal.matchSharedUtilityCS", [bd](const krArrays& inputs) {
    const auto stored = vq::readFile(std::filesystem::path(textInput(inputs, 1)) / kSettingsChecksumFile);
    return krArrays{krCreateLogicalScalar(stored == bd->getConfigSetChecksum().toHex())};
  });
  environment.define("coder.internal.libcodegen.doBFcnUpToDateCheck", [bd](const krArrays& inputs) {
    return krArrays{krCreateLogicalScalar(!bd->libraryCode.outdatedContexts.contains(textInput(inputs, 0)))};
  });
}

void registerSharedFunctions(const VQCompBD* cbd) {
  const VQRootBD* bd = cbd->getRootBD();
  SCM::SharedCodeStore* store = nullptr;
  for (const bdCompInfo* system : vqCGSysList(cbd)) {
    const SubsystemBlock* block = system->getSubsystemBlock();
    if (!block || block->getReusableLibraryName().empty() || system->getChildCallGraph()->getAlreadyInReusableLibrary())
      continue;
    store = &SCM::SharedCodeStore::open(getSharedCodeLocation(bd));
    store->registerData(SCM::SharedFunction{
        .name = block->getReusableLibraryName(),
        .libraryBlockPath = libraryPathOf(CodeContextServices::getReusableLibrarySubsystemWithLink(block)),
        .blockQID = QIDServiceVQ::getQIDFullString(block),
        .identity = CodeContextServices::getSharedFunctionChecksum(block)});
  }
  if (!store)
    return;

  store->finalize();
  vq::OutputFiles& outputs = vq::outputFiles();
  if (CodeContextServices::isCodeContext(bd))
    outputs.write(outputs.nameOf(getModelSharedUtilsFolder(bd) / kSettingsChecksumFile),
                  bd->getConfigSetChecksum().toHex());
}

void vqcomp::addBlockOutputAttributesToChecksum(const SubsystemBlock* block, vqChecksumInfoRec& checksum) {
  for (const vqPort* output : block->outputPorts()) {
    addObjectParamToSCS("CompiledPortAliasedThruDataType", output, checksum);
    addObjectParamToSCS("CompiledPortDimensions", output, checksum);
  }
}

void vqcomp::addObjectParamToSCS(std::string_view attribute, const vqPort* port, vqChecksumInfoRec& checksum) {
  const DataTypeTable* types = port->getBlock()->getGrBlockDiagram()->getDataTypeTable();
  if (attribute == "CompiledPortComplexSignal") {
    checksum.add(port->isComplex());
  } else if (attribute == "CompiledPortAliasedThruDataType") {
    checksum.addDelimited(DtGetDataTypeName(types, DtGetDataTypeIdAliasedThruTo(types, port->getDataType())));
  } else {
    VQ_ASSERT_MSG(attribute == "CompiledPortDimensions", "an attribute of a compiled port");
    checksum.add(port->getDims().numDims());
    for (const std::int64_t size : port->getDims().dims)
      checksum.add(size);
  }
}
