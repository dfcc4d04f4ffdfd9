/*
 * Decides whether a reusable library subsystem can use code already generated for its library, and
 * returns either the matching context or the reason for refusal. The evaluation is a chain of
 * tests on the subsystem, the folders, the shared utilities, the context's checksum and its
 * freshness, and the first failure ends it. Results are kept in a build service that all objects
 * share until forgetEvaluations clears it. An object that was given its own query neither reads
 * nor fills that store.
 */
#include "vqcg_impl/rls/UsingLibraryContextCode.h"

#include "common/Features.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "rls/GetCachedCode.h"
#include "rls/ReuseBlockers.h"
#include "support/Assert.h"
#include "support/BuildEnvironment.h"
#include "support/Diagnostics.h"
#include "vqcg_impl/rls/RLSUtilities.h"

namespace VQCG::rls {
namespace {

using ReasonKind = LibraryCodeReuseDiagnostic::Kind;

// The callers compare the results as text, so the path is normalized first: /a/b/../c/d/e with two
// levels gives /a/c, not /a/b/../c.
std::string ancestorOf(std::filesystem::path folder, int levels) {
  folder = folder.lexically_normal();
  for (int i = 0; i < levels; ++i)
    folder = folder.parent_path();
  return folder.string();
}

// Just a logical scalar that is true counts as yes. A null answer, a numeric 1 or an empty array
// counts as no, so an unclear answer leads to a refusal.
bool answersTrue(const std::string& function, const std::vector<std::string>& texts) {
  const krArrayPtr answer = callWithTexts(function, texts);
  return answer && krIsLogical(answer.get()) && krGetNumberOfElements(answer.get()) == 1 &&
         krGetScalar(answer.get()) != 0;
}

/// Keyed also by the reusable-library mark, which a blocked subsystem loses.
struct KeptEvaluations {
  // The key holds the block's address, so an entry has meaning only while that block exists.
  std::map<std::pair<const SubsystemBlock*, bool>, UsingLibraryContextCode::Result> results;
};

} // namespace

vqsvDiagnosticImpl* LibraryCodeReuseDiagnostic::createDiagnostic() const {
  return vqsvCreateDiagnostic(message);
}

UsingLibraryContextCode::UsingLibraryContextCode(const SubsystemBlock* block) : fBlock(block) {}

UsingLibraryContextCode::UsingLibraryContextCode(const SubsystemBlock* block, std::unique_ptr<GetCachedCode> query)
    : fBlock(block), fQuery(std::move(query)) {}

UsingLibraryContextCode::~UsingLibraryContextCode() = default;

UsingLibraryContextCode::Result UsingLibraryContextCode::evaluate() const {
  // A supplied query may look at other folders than the default one, so its result must not stand
  // in for the block's usual answer.
  if (fQuery)
    return evaluateAnew();
  auto& results = vq::buildService<KeptEvaluations>().results;
  const std::pair key(fBlock, fBlock->getCompiledReusableLibrarySS());
  if (const auto found = results.find(key); found != results.end())
    return found->second;
  // The right side is evaluated before the entry is created, so an evaluation that throws leaves
  // no empty result behind for the next call.
  return results[key] = evaluateAnew();
}

void UsingLibraryContextCode::forgetEvaluations() {
  vq::buildService<KeptEvaluations>().results.clear();
}

UsingLibraryContextCode::Result UsingLibraryContextCode::evaluateAnew() const {
  const auto refuse = [](ReasonKind kind, resource_core::BaseMsgID message) {
    return Result{.reason = LibraryCodeReuseDiagnostic{kind, std::move(message)}};
  };
  const std::string path = formatBlockerPath(fBlock);
  // The reusable-library mark is required in both cases. The feature lifts just the second
  // condition, that the subsystem is a reference component.
  if (!fBlock->getCompiledReusableLibrarySS() ||
      (!VQFEAT_AllowContextReuseForSIL.isOn() && !RLSUtilities::isAReferenceComponent(fBlock)))
    return refuse(ReasonKind::ClientNotRLS, Vequor::librarycodegen::ModelSSNotRLS(path));

  // The default query is a local variable because the reference below may bind to it and is used
  // until the end of the method.
  const GetCachedCode defaultQuery = fQuery ? GetCachedCode() : GetCachedCode(fBlock);
  const GetCachedCode& code = fQuery ? *fQuery : defaultQuery;
  // This goes first because it refuses when there is no shared code data, and the later steps work
  // with what lies in those folders.
  if (auto reason = checkFolders(code))
    return {.reason = std::move(reason)};
  if (!sharedUtilitiesMatch(code))
    return refuse(ReasonKind::SharedUtilsChecksumMismatch, Vequor::librarycodegen::SharedUtilsCSMismatch(path));

  const SCM::SCMCodeGenerationContext* context =
      code.openStore()->findContextForChecksum(RLSUtilities::getSharedFunctionChecksum(fBlock));
  if (!context)
    return refuse(ReasonKind::NoMatchingContext,
                  Vequor::librarycodegen::NoMatchingContext(fBlock->getReferenceBlock(), path));
  if (!isContextCodeUpToDate(code, *context))
    return refuse(ReasonKind::CodeOutofDate, Vequor::librarycodegen::LibraryCodeOutofDate(path));
  return {.context = *context};
}

std::optional<LibraryCodeReuseDiagnostic> UsingLibraryContextCode::checkFolders(const GetCachedCode& code) const {
  const VQRootBD* bd = fBlock->getGrBlockDiagram();
  const std::string path = formatBlockerPath(fBlock);
  // The folder need not exist here, so the message can still name the place where the code was
  // expected.
  const std::filesystem::path folder = code.getLibraryCodeFolder(/*mustExist=*/false).value_or("");
  if (!code.getSharedCodeDataFile())
    return {{ReasonKind::NoLibraryCodeFolder, Vequor::librarycodegen::NoCachedFolder(path, folder.string())}};

  if (bd->libraryCode.folderStructure != CodeGenFolderStructure::TargetEnvironmentSubfolder &&
      VQFEAT_EnforceModelUsesTgtSpecificCGFolderStructure.isOn())
    return {{ReasonKind::ModelUsingModelSpecificCGFolderStructure,
             Vequor::librarycodegen::ModelUsingModelSpecificFolderStructure(path)}};

  // The code of a referenced model lies one level deeper than that of a top model.
  const std::string libraryRoot = ancestorOf(folder, /*levels=*/3);
  // Example: a top model in /w/a/b climbs two levels to /w, and a referenced model in /w/a/b/c
  // climbs three to the same root.
  const std::string modelRoot =
      ancestorOf(getModelCodeGenFolder(bd), bd->getMdlRefTgtType() == MdlRefTgtType::Code ? 3 : 2);
  if (modelRoot != libraryRoot && VQFEAT_EnforceModelLibrarySameCGFolder.isOn())
    return {{ReasonKind::ModelLibraryCodeFolderMismatch,
             Vequor::librarycodegen::ModelLibraryCodeFolderMismatch(path, modelRoot, libraryRoot)}};
  return std::nullopt;
}

bool UsingLibraryContextCode::sharedUtilitiesMatch(const GetCachedCode& code) const {
  // A library without a shared utilities folder counts as a mismatch and is reported as one.
  const std::optional<std::filesystem::path> library = code.getLibrarySharedUtilsFolder();
  if (!library)
    return false;
  const VQRootBD* bd = fBlock->getGrBlockDiagram();
  const std::filesystem::path model = getModelSharedUtilsFolder(bd);
  // Equal paths settle the matter without the call. Two spellings of the same folder are not equal
  // here and go on to the checksum comparison.
  return *library == model ||
         answersTrue("coder.internal.matchSharedUtilityCS", {bd->getName(), library->string(), model.string()});
}

bool UsingLibraryContextCode::isContextCodeUpToDate(const GetCachedCode& code,
                                                    const SCM::SCMCodeGenerationContext& context) const {
  // A context was found in the store before this point, so a missing folder is an internal error
  // and not a reason to refuse.
  const std::optional<std::filesystem::path> folder = code.getLibraryCodeFolder(/*mustExist=*/true);
  VQ_ASSERT_MSG(folder.has_value(), "cachedCodeFolder");
  return answersTrue("coder.internal.libcodegen.doBFcnUpToDateCheck",
                     {context.name, folder->string(), RLSUtilities::getSourceComponentInfo(fBlock).componentName});
}

} // namespace VQCG::rls
