// A naming request: the rule, the texts of its tokens, and where and how the identifier is registered.
#pragma once

#include "support/Strings.h"

#include <cstddef>
#include <string>
#include <string_view>

class VQBlock;

namespace ZVBCG {
class MdlInfoRecordIFace;
}

/// What is being named. It chooses the rule of a request that brings none.
enum E_SFSTYPE : int {
  SFS_DEFAULT = 0,
  SFS_GLOBAL_VAR = 1,
  SFS_SYSTEM_VAR = 2,
  SFS_LOCAL_BLOCK_OUTPUT = 3,
  SFS_GLOBAL_TYPE = 4,
  SFS_SYSTEM_TYPE = 5,
  SFS_MACRO = 6,
  SFS_FIELD = 7,
  SFS_SYSTEM_METHOD = 8,
  SFS_ENTRY_FCN = 9,
  SFS_FCN_ARG = 10,
  SFS_SYSTEM_FCN = 11,
  SFS_TEMP_VAR = 12,
  SFS_MDLREF_FCN = 13,
  SFS_MODEL_LEVEL = 14,
  SFS_CONST_PARAM = 15,
  SFS_MDLREF_VAR = 16,
  SFS_MDLREF_TYPE = 17,
  SFS_MDLREF_METHOD = 18,
  SFS_VERBATIM = 19,
  SFS_USER_NAMED_SYSTEM_VAR = 20,
  SFS_USER_NAMED_SYSTEM_TYPE = 21,
  SFS_PARAM = 22,
  SFS_CHECKSUMMED = 23,
  SFS_SHARED_UTILITY = 24,
  SFS_CUSTOM_RULE = 25
};

/// The environments of the name space. Each has scopes of its own, and none sees the names of another.
enum E_ZVBCG_ENV : int {
  /// Identifiers of the generated code.
  ZVBCG_ENV_CODE = 0,
  /// Names of records and of the members of parameter and state structures.
  ZVBCG_ENV_MEMBERS = 1,
  /// Names of generated files, in lower case.
  ZVBCG_ENV_FILES = 2
};

/// The scope that receives an identifier: the innermost open one for `Local`, else the outermost.
enum class SFSScopeKind { Local = 0, Function = 1, Global = 2 };

/// A text of a request. It holds at most 255 bytes and cuts what is longer.
class SFSText {
public:
  static constexpr std::size_t kMaxLength = 255;

  SFSText() = default;
  SFSText(std::string_view text) : text_(vq::truncated(text, kMaxLength)) {}
  SFSText(const std::string& text) : SFSText(std::string_view(text)) {}
  SFSText(const char* text) : SFSText(std::string_view(text)) {}

  const std::string& str() const { return text_; }
  bool empty() const { return text_.empty(); }

private:
  std::string text_;
};

struct SFSConfig {
  /// A limit that no text of a request reaches.
  static constexpr int kUnlimitedLength = 256;

  /// The name is registered as it stands, whatever the rule and whoever has it already, unless it is a keyword or
  /// `isDuplicableElement` refuses to share it; then it is mangled.
  bool isFixed = false;
  /// The rule is expanded, but a name that is taken is shared instead of mangled.
  bool noMangle = false;
  /// The name stands for one entity that may be registered many times; as `noMangle` for a name that is not fixed.
  bool isShared = false;
  /// An element of a group whose data may duplicate identifiers: its name is shared only with other such elements,
  /// and mangled if anything else has it. It narrows `noMangle`.
  bool isDuplicableElement = false;
  /// The name stands for a datum of its own, which shares it with nothing: a name that anything has already is
  /// mangled, whatever the rule and whoever asked for it before.
  bool isDistinct = false;
  SFSScopeKind scopeKind = SFSScopeKind::Local;
  const ZVBCG::MdlInfoRecordIFace* mdlInfo = nullptr;
  /// The block being named, which becomes the identifier's owner.
  const VQBlock* block = nullptr;
  E_SFSTYPE kind = SFS_DEFAULT;
  /// 0 stands for the model's limit.
  int maxLength = 0;

  SFSText name = {};        ///< `$N`, the base name
  SFSText method = {};      ///< `$F`, the method or function token
  SFSText argument = {};    ///< `$I`, the direction of an argument ("u", "y", "uy"), or which structure of a system
  SFSText typeToken = {};   ///< `$A`, the acronym of the data type
  SFSText systemToken = {}; ///< `$H`, from `mapSysHId`
  SFSText modelName = {};   ///< `$R`; the registry fills an empty one
  SFSText checksum = {};    ///< `$C`, the checksum or library function token
  SFSText group = {};       ///< `$G`, the coder data group or data element
  SFSText userToken = {};   ///< `$U`; the registry fills an empty one
  SFSText fileKind = {};    ///< `$E`, such as "types" or "private"
  SFSText rule = {};        ///< Empty for the rule of `kind`.
  /// `$M` is derived from this text, so that a mangled name survives edits elsewhere in the model.
  std::string mangleSource = {};

  E_ZVBCG_ENV env = ZVBCG_ENV_CODE;
  /// The identifier is final: later IR passes must not rename it.
  bool isFinal = false;
};
