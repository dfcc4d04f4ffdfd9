// The names under which the record file and the comments of the generated code show blocks and signals.

#include "cgmodel/CGModel.h"
#include "engine/blocks/BlockPaths.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "numeric/Array.h"
#include "support/Assert.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/identifiers/NamingService.h"
#include "vqcg_impl/records/CommonFields.h"
#include "vqcg_impl/rls/RLSUtilities.h"
#include "vqcg_impl/systems/VariantConditions.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

#include <boost/algorithm/string/replace.hpp>
#include <fmt/format.h>

namespace {

/// Replaces `search` until none is left, also where a replacement has formed a new occurrence.
bool substitute(std::string& text, const std::string& search, const std::string& replacement) {
  // Neither an empty `search` nor a `replacement` that contains `search` may be passed, as the
  // loop would then never end.
  bool hasChanged = false;
  for (std::size_t hit = text.find(search); hit != std::string::npos;
       hit = text.find(search, hit - std::min(hit, search.size() - 1))) {
    // The next search starts `search.size() - 1` characters before the replacement, because a new
    // occurrence can begin there. With "ab" removed from "aabb", the hit at 1 leaves "ab", and
    // going back to 0 finds it.
    text.replace(hit, search.size(), replacement);
    hasChanged = true;
  }
  return hasChanged;
}

// Identifies a block by position instead of by name, such as "<S3>/B_1_7", or "<Root>/B_0_4" for a
// block without a drawn parent.
std::string acceleratorName(const VQBlock* block) {
  const ZVBCGIndex::ZVBCG_BlockIndex index = ZVBCGIndex::GetZVBBlockIndex(block);
  const SubsystemBlock* owner = block->getDrawnParent();
  return fmt::format("{}/B_{}_{}", owner ? fmt::format("<S{}>", owner->getZVBid()) : "<Root>", index.systemIdx,
                     index.blockIdx);
}

} // namespace

// A port of zero or more asks for the label of that output signal, any negative port for the name
// of the block itself.
std::string GetNameToMangle(const VQBlock* block, int port) {
  if (port >= 0)
    return block->getOutputPort(port)->getLabel();
  // Subsystems with id 0 have no tag of their own to show, so the outermost one of an unbroken
  // chain stands in for the block. A block in "Inner" (id 0) inside "Outer" (id 5) yields the tag
  // of "Outer" followed by "/Inner".
  const SubsystemBlock* owner = block->getDrawnParent();
  for (; owner && owner->getZVBid() == 0; owner = owner->getDrawnParent())
    block = owner;
  // Slashes within the name are doubled, so "a/b" becomes "a//b" and a single slash still marks
  // the end of the tag.
  return getSubsystemZVBIdTag(owner) + "/" + boost::replace_all_copy(block->getName(), "/", "//");
}

// Returns an empty text for a block directly inside a subsystem with id 0, since `GetNameToMangle`
// would give the name of that subsystem instead. With `tagOnly`, a subsystem answers with its own
// tag and any other block with that of its parent.
std::string GetZVBName(const VQBlock* block, bool tagOnly) {
  const SubsystemBlock* owner = block->getDrawnParent();
  if (owner && owner->getZVBid() == 0)
    return {};
  if (tagOnly)
    return getSubsystemZVBIdTag(block->asSubsystem() ? block->asSubsystem() : owner);
  return boost::replace_all_copy(GetNameToMangle(block), "\n", " ");
}

// Applies the pairs in order, so a later pair also sees what earlier ones have inserted. `noWrap`
// skips the first pair, which has to be the one for newlines, and so leaves line breaks in place.
bool MangleName(const NameSubstitutions& substitutions, std::string& text, bool noWrap) {
  VQ_ASSERT(!substitutions.empty() && substitutions.front().first == "\n");
  std::string working = noWrap ? text : "/" + text + "/";
  bool hasChanged = false;
  for (auto pair = std::next(substitutions.begin(), noWrap); pair != substitutions.end(); ++pair)
    hasChanged |= substitute(working, pair->first, pair->second);
  text = noWrap ? working : working.substr(1, working.size() - 2);
  return hasChanged;
}

// Besides returning the name, this notes the block's QID under it in the model when tracing is on.
// An empty QID leaves no entry.
std::string getBlockNameWithQIDTrace(const VQRootBD* bd, const VQBlock* block) {
  const ZVBCG::ZVBContext* context = bd->getZVBContext();
  std::string name = context->getBlockName(block);
  if (context->tracesBlockNames() && VQFEAT_HeaderFileTrace.isOn())
    if (const std::string qid = QIDServiceVQ::getCompactQID(block); !qid.empty())
      bd->getCGModel()->compactQIDsByZVBName.emplace(name, qid);
  return name;
}

std::string getRLSParenthesesName(const NameSubstitutions& substitutions, const VQBlock* block) {
  std::string name =
      fmt::format("'{}' ('{}')", VQCG::rls::getRefBlockName(block), VQCG::rls::getRefBlockNameOrFallback(block));
  MangleName(substitutions, name);
  return name;
}

void WriteMangledBlockName(ZVBInfo* info, const VQBlock* block, std::string_view field) {
  getRecordWriter(info)->wrStringParam(field, getBlockNameWithQIDTrace(info->bd, block));
}

void WriteMangledName(ZVBInfo* info, const VQBlock* block, std::string_view field, int port, bool skipIfEmpty) {
  vqs::writer::blockDiagram* writer = getRecordWriter(info);
  // The port is tested first because a negative one has no output port to ask. Test points keep
  // their label even when accelerator ids are in use.
  if (info->useAcceleratorIds && (port < 0 || !block->getOutputPort(port)->isTestPoint()))
    return writer->wrStringParam(field, acceleratorName(block));

  const std::string plain = GetNameToMangle(block, port);
  std::string mangled = plain;
  const bool hasChanged = MangleName(VQCG::CGModel::getStringMap(), mangled);
  // A block's name comes from the context, so `mangled` is written for signals only. For blocks,
  // the call above merely tells whether the plain name needs a field of its own.
  if (port < 0)
    WriteMangledBlockName(info, block, field);
  else if (!skipIfEmpty || !mangled.empty())
    writer->wrStringParam(field, mangled);
  // The unchanged text goes into a second field, "VQName" beside "Name", only where mangling has
  // altered it.
  if (hasChanged)
    writer->wrStringParam(fmt::format("VQ{}", field), plain);
}

void WriteRLSCommentName(ZVBInfo* info, const VQBlock* subsystem, std::string_view field) {
  VQ_ASSERT(subsystem->getBlockType() == VQ_SUBSYSTEM_BLOCK);
  VQ_ASSERT(subsystem->asSubsystem()->IsReusableLibrarySS());
  const VQBlock* linked = VQCG::rls::RLSUtilities::getReusableLibrarySubsystemWithLink(subsystem->asSubsystem());
  getRecordWriter(info)->wrStringParam(field, getRLSParenthesesName(VQCG::CGModel::getStringMap(), linked));
}

void WriteBlockTypeName(vqs::writer::blockDiagram* writer, const VQBlock* block) {
  // A type name that is a valid identifier is written bare, any other, such as one with a space,
  // as a string.
  if (const std::string& type = block->getBlockTypeName(); krIsValidVarName(type))
    writer->wrUnquotedParam("Type", type);
  else
    writer->wrStringParam("Type", type);
}
