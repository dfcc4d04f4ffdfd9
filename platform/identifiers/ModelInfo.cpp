// Model infos, and the claims on user-chosen identifiers and file names.

#include "identifiers/ModelInfo.h"

#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "identifiers/CIdentifiers.h"
#include "identifiers/NameSpace.h"
#include "support/Diagnostics.h"

#include <boost/algorithm/string/case_conv.hpp>

namespace {

// Keeps one set per compiled diagram, which owns the model info records and remembers the first
// claim on each user-chosen name. vqAddInfoToMdlInfos builds a claim and sends it to the file or
// the identifier table, where it is compared with the stored one; a null result means that the
// claim stands. The creators of records all end in createMdlInfo, which hands out raw pointers
// that stay valid as long as the set.
class OwnedMdlInfo : public ZVBCG::MdlInfoRecordIFace {
public:
  OwnedMdlInfo(RegMdlInfo regInfo, bool isExported) : regInfo_(std::move(regInfo)), isExported_(isExported) {}

  bool isExported() const override { return isExported_; }
  const RegMdlInfo* getRegInfo() const override { return &regInfo_; }

private:
  RegMdlInfo regInfo_;
  bool isExported_;
};

// Files clash on a different type or sharing flag, not on a different owner. "Ctrl.c" and "ctrl.c"
// are one file here, as both have the key "ctrl.c".
vqsvDiagnosticImpl* claimFileName(const VQRootBD* bd, std::string_view name, const MdlInfoMapSet::UserName& claim) {
  const std::string key = boost::to_lower_copy(std::string(name));
  // try_emplace leaves an earlier entry alone, so a first claim is compared with itself and
  // passes.
  const MdlInfoMapSet::UserName& earlier = getMdlInfoMapSet(bd).files.try_emplace(key, claim).first->second;
  if (earlier.info.type != claim.info.type || earlier.isReported != claim.isReported) {
    const std::string& owner = claim.info.ownerText.empty() ? bd->getName() : claim.info.ownerText;
    return vqsvCreateDiagnostic(Vequor::Platform::FileNameClash(name, owner));
  }
  // The outermost scope keeps the file name taken after inner scopes end. The lower-case key is
  // entered, not the user's spelling.
  ZVBCG::getNameSpace(bd).getEnv(ZVBCG_ENV_FILES).addToOutermostScope({key});
  return nullptr;
}

vqsvDiagnosticImpl* claimIdentifier(const VQRootBD* bd, std::string_view name, const MdlInfoMapSet::UserName& claim) {
  const RegMdlInfo& info = claim.info;
  // The keyword test comes before the exemptions below, so an argument named "int" is refused too.
  if (vqcg_identifiers::isCKeyword(name))
    return vqsvCreateDiagnostic(Vequor::Platform::IdentifierIsKeyword(name, info.ownerText));

  // An argument has a scope of its own, and a class or a namespace may well be named after the model.
  if (name.empty() || info.type == MDLINFO_FCN_ARG || info.type == MDLINFO_NAMESPACE || info.type == MDLINFO_CLASS)
    return nullptr;

  const RegMdlInfo& earlier = getMdlInfoMapSet(bd).identifiers.try_emplace(std::string(name), claim).first->second.info;
  // After a clash the table still holds the first claim: if "Speed" belongs to owner A, B gets a
  // diagnostic and A may claim it again.
  if (earlier.type != info.type || earlier.ownerText != info.ownerText)
    return vqsvCreateDiagnostic(Vequor::Platform::IdentifierClash(name, earlier.ownerText, info.ownerText));
  return nullptr;
}

} // namespace

// The vector may move its unique_ptrs as it grows, but not the records, so pointers given out
// earlier stay valid.
const ZVBCG::MdlInfoRecordIFace* MdlInfoMapSet::adopt(std::unique_ptr<ZVBCG::MdlInfoRecordIFace> record) {
  return records_.emplace_back(std::move(record)).get();
}

MdlInfoMapSet& getMdlInfoMapSet(const VQRootBD* bd) {
  vq::Owned<MdlInfoMapSet>& set = bd->getCompBd()->mdlInfoMapSet;
  if (!set)
    set = std::make_unique<MdlInfoMapSet>();
  return *set;
}

RegMdlInfo createRegMdlInfo(MdlInfoType type, const VQBlock* owner) {
  return {.type = type, .ownerBlock = owner};
}

RegMdlInfo createRegMdlInfo(MdlInfoType type, std::string_view owner) {
  return {.type = type, .ownerText = std::string(owner)};
}

// Makes a new record at each call, even for equal infos, and claims no name.
const ZVBCG::MdlInfoRecordIFace* createMdlInfo(const VQRootBD* bd, RegMdlInfo regInfo, bool isExported) {
  return getMdlInfoMapSet(bd).adopt(std::make_unique<OwnedMdlInfo>(std::move(regInfo), isExported));
}

const ZVBCG::MdlInfoRecordIFace* createCPPClassMdlInfo(const VQRootBD* bd, std::string_view previous,
                                                       MdlInfoType type) {
  RegMdlInfo info = createRegMdlInfo(type);
  info.previousName = previous;
  return createMdlInfo(bd, std::move(info), /*isExported=*/false);
}

// Made at the first call and shared afterwards. The record holds a copy of the default
// registration.
const ZVBCG::MdlInfoRecordIFace* getDefaultNonExpMdlInfo(const VQCompBD* cbd) {
  MdlInfoMapSet& set = getMdlInfoMapSet(cbd->getRootBD());
  if (!set.defaultNonExported)
    set.defaultNonExported = createMdlInfo(cbd->getRootBD(), *set.getDefaultRegInfo(), /*isExported=*/false);
  return set.defaultNonExported;
}

vqsvDiagnosticImpl* vqAddInfoToMdlInfos(const VQRootBD* bd, std::string_view name, MdlInfoType type,
                                        std::string_view owner, bool isReported) {
  // The sharing flag travels with each claim, but only claimFileName compares it.
  const MdlInfoMapSet::UserName claim{createRegMdlInfo(type, owner), isReported};
  const bool isFile = type == MDLINFO_SYSTEM_FILE || type == MDLINFO_MODEL_FILE;
  return isFile ? claimFileName(bd, name, claim) : claimIdentifier(bd, name, claim);
}
