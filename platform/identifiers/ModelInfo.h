// Model infos: who owns a name of the generated code, and whether other models can see it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VQBlock;
class VQCompBD;
class VQRootBD;
struct vqsvDiagnosticImpl;

enum MdlInfoType : int {
  MDLINFO_GLOBAL_DATA = 0,
  MDLINFO_SIGNAL = 1,
  MDLINFO_STATE = 2,
  MDLINFO_DATA_STORE = 3,
  MDLINFO_TASK_FCN = 8,
  MDLINFO_SYSTEM_FILE = 12,
  MDLINFO_MODEL_FILE = 13,
  MDLINFO_MDLREF_TYPE = 16,
  MDLINFO_GENERATED_ID = 17,
  MDLINFO_FCN_ARG = 19,
  MDLINFO_ENTRY_FCN = 20,
  MDLINFO_CLASS = 21,
  MDLINFO_NAMESPACE = 22,
  MDLINFO_B_FUNCTION = 24,
  MDLINFO_MODEL_ID = 25,
  MDLINFO_SCOPED_FCN = 27,
  MDLINFO_MODEL_PARAM = 29
};

/// What a registered name stands for. Its owner is a block, or is known by a text, or is the model.
struct RegMdlInfo {
  MdlInfoType type = MDLINFO_GENERATED_ID;
  const VQBlock* ownerBlock = nullptr;
  std::string ownerText = {};
  /// The name registered just before this one in a run of names that belong together, such as a class's methods.
  std::string previousName = {};
};

namespace ZVBCG {

/// What a naming request carries of the above.
class MdlInfoRecordIFace {
public:
  virtual ~MdlInfoRecordIFace() = default;

  virtual bool isExported() const = 0;
  /// May be null.
  virtual const RegMdlInfo* getRegInfo() const = 0;
};

} // namespace ZVBCG

/// The model infos of one compiled diagram, and the names that users chose for its data, functions and files.
class MdlInfoMapSet {
public:
  struct UserName {
    RegMdlInfo info;
    bool isReported = true;
  };

  /// Keeps a record for the rest of the build.
  const ZVBCG::MdlInfoRecordIFace* adopt(std::unique_ptr<ZVBCG::MdlInfoRecordIFace> record);
  /// The registration of names that the model as a whole owns.
  const RegMdlInfo* getDefaultRegInfo() const { return &defaultRegInfo_; }

  const ZVBCG::MdlInfoRecordIFace* defaultExported = nullptr;
  const ZVBCG::MdlInfoRecordIFace* defaultNonExported = nullptr;
  std::map<std::string, UserName, std::less<>> identifiers;
  /// By lower-case name, as some file systems ignore case.
  std::map<std::string, UserName, std::less<>> files;

private:
  RegMdlInfo defaultRegInfo_;
  std::vector<std::unique_ptr<ZVBCG::MdlInfoRecordIFace>> records_;
};

MdlInfoMapSet& getMdlInfoMapSet(const VQRootBD* bd);

RegMdlInfo createRegMdlInfo(MdlInfoType type, const VQBlock* owner);
RegMdlInfo createRegMdlInfo(MdlInfoType type, std::string_view owner = {});
const ZVBCG::MdlInfoRecordIFace* createMdlInfo(const VQRootBD* bd, RegMdlInfo regInfo, bool isExported = true);
/// For a member of the model's class, which is not exported on its own; `previous` names the member registered just
/// before it in the same run, if any.
const ZVBCG::MdlInfoRecordIFace* createCPPClassMdlInfo(const VQRootBD* bd, std::string_view previous, MdlInfoType type);
const ZVBCG::MdlInfoRecordIFace* getDefaultNonExpMdlInfo(const VQCompBD* cbd);

/// Claims a name that the user chose for a file or a global identifier. The same claim may be made again, and systems
/// may share a file; a keyword, or a name that something else has claimed, gives a diagnostic. `isReported` says that
/// the name belongs to this model alone; the others are shared with every model of a build.
[[nodiscard]] vqsvDiagnosticImpl* vqAddInfoToMdlInfos(const VQRootBD* bd, std::string_view name, MdlInfoType type,
                                                      std::string_view owner, bool isReported = true);
