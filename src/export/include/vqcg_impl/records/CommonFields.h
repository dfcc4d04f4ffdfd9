// The names and fields that the writers of all kinds of records share.
#pragma once

#include "engine/Fwd.h"
#include "engine/connectivity/Regions.h"
#include "engine/diagram/MessageQueueSpec.h"

#include <list>
#include <memory>
#include <string_view>

namespace vqs::writer {
class blockDiagram;
}

/// Pairs of a search text and its replacement. The first searches for a line break.
using NameSubstitutions = std::list<std::pair<std::string, std::string>>;

/// For a port, the label of its signal. For -1, the tag of the block's system, "/", and its name.
std::string GetNameToMangle(const VQBlock* block, int port = -1);
/// The block's name for comments, or with `tagOnly` the tag of its system.
std::string GetZVBName(const VQBlock* block, bool tagOnly = false);
/// Applies the substitutions to the text between two slashes, or with `noWrap` all but the first to the text alone.
/// Returns whether any of them applied.
bool MangleName(const NameSubstitutions& substitutions, std::string& text, bool noWrap = false);
/// The name that the IR context gives the block. With header tracing on, its QID is noted under that name.
std::string getBlockNameWithQIDTrace(const VQRootBD* bd, const VQBlock* block);
/// "'library block' ('its QID')", mangled.
std::string getRLSParenthesesName(const NameSubstitutions& substitutions, const VQBlock* block);

void WriteMangledBlockName(ZVBInfo* info, const VQBlock* block, std::string_view field);
/// The name of a block, or of the signal on a port; and as "VQ<field>" the plain name, when mangling changes it.
void WriteMangledName(ZVBInfo* info, const VQBlock* block, std::string_view field, int port = -1,
                      bool skipIfEmpty = false);
void WriteRLSCommentName(ZVBInfo* info, const VQBlock* subsystem, std::string_view field);
void WriteBlockTypeName(vqs::writer::blockDiagram* writer, const VQBlock* block);
/// "GrSrc", for a block that the hierarchy map holds.
void writeGrSrc(const ZVBInfo* info, const VQBlock* block);

namespace VQCG {
void writeCommonCompiledModelFields(const ZVBInfo* info);
}

void WriteAccessFunctionInfo(const ZVBInfo* info, const CG::Var* var);

/// "VarGroupIdx" of a variable, and "SysCsIdx" when its group is not that of the block's system. The block may be null.
void WriteVarGroupSysCsIdx(ZVBInfo* info, const VQBlock* block, CG::Var* var);
void WriteVarGroupSysCsIdx2(ZVBInfo* info, const VQBlock* block, CG::Var* var, CG::Var* var2);
/// The same, seen from the outermost system that has the output as a canonical output.
void WriteOutputVarGroupSysCsIdx(ZVBInfo* info, const VQBlock* block, int port, CG::Var* var);

namespace ZVB {
bool isVarGroupElement(const ZVBInfo* info, const CG::Var* var);
}
/// The variable's own identifier when its var group is not packaged as a structure.
std::optional<std::string> getVarIdentifierIfNotInStruct(const ZVBInfo* info, const CG::Var* var);

const MessageQueueSpec& getMessageQueueSpec(const VQBlock* rootInport);

/// Makes room for `n` doubles in the run's scratch vector.
[[nodiscard]] vqsvDiagnosticImpl* GrowDblVect(ZVBInfo* info, std::size_t n);

/// The last element of the input's source region that holds element `index`.
int GetIndexUntilNextDiscontiguity(const VQBlock* block, int port, int index, bool stopAtRootInport);

/// The same for many elements of one input: the regions already passed are not walked again while the elements
/// asked for do not decrease.
class ContiguityCursor {
public:
  ContiguityCursor(const VQBlock* block, int port, bool stopAtRootInport);
  int endOf(int index);

private:
  VqeActSrcs regions_;
  bool stopAtRootInport_;
  std::size_t next_ = 0;
  std::int64_t start_ = 0;
  int lastIndex_ = -1;
};
