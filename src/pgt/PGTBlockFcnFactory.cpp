// Builds the IR function of a template block function once, and a call of it wherever the block runs.

#include "vqcg_impl/pgt/PGTBlockFcnFactory.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "engine/diagram/VQRootBD.h"
#include "ir/Facade.h"
#include "ir/Node.h"
#include "ir/TypeFactory.h"
#include "ir/TypeTools.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/blocks/PGTBlockConstructor.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "vqcg_impl/pgt/BlockFcnUtils.h"
#include "vqcg_impl/records/CommonFields.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <unordered_map>

namespace VQCG {
namespace {

constexpr std::string_view kBlkStructPlaceholder = "__QB_BLKSTRUCT_NAME__";

/// A count of the argument list: a template integer constant, never negative.
std::size_t countOf(const CG_Obj* object) {
  VQ_ASSERT_MSG(CG::Const::isa(object), "cg_obj_is_const(aObj)");
  VQ_ASSERT_MSG(CG::PgtIntegerConst::isa(object), "CG::PgtIntegerConst::isa(cgConst)");
  const double value = CG::Const::cast(object)->numericValue();
  VQ_ASSERT_MSG(0.0 <= value, "0.0 <= value");
  return static_cast<std::size_t>(value);
}

/// The items of a list by their index, and for inputs by their element too; the first one of each wins.
class ItemsByIndex {
public:
  ItemsByIndex(const auto& items, bool byElement) {
    for (const auto& item : items)
      byKey_.try_emplace(key(item->getIndex(), byElement ? item->getElementIndex() : 0), item.get());
  }

  /// Null for none.
  const CGModelMF0::PGTBlockData* find(std::size_t index, std::size_t element = 0) const {
    const auto found = byKey_.find(key(static_cast<int>(index), static_cast<int>(element)));
    return found == byKey_.end() ? nullptr : found->second;
  }

private:
  static std::uint64_t key(int index, int element) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)) << 32) | static_cast<std::uint32_t>(element);
  }

  std::unordered_map<std::uint64_t, const CGModelMF0::PGTBlockData*> byKey_;
};

const CGModelMF0::PGTBlock* blockObjectAt(const CGModel* model, int objIdx) {
  VQ_ASSERT_MSG(-1 < objIdx, "-1 < aBlockObjectIdx");
  const auto& blocks = model->getPGTContext()->getBlocks();
  VQ_ASSERT_MSG(objIdx < vq::count(blocks), "pgtBlocks.size() > static_cast<unsigned>(aBlockObjectIdx)");
  return blocks[static_cast<std::size_t>(objIdx)].get();
}

CG::Type* withMajority(CG::Type* type, CG::ExternalFcnMajorityModes majority) {
  switch (majority) {
  case CG::ExternalFcnMajorityModes::Row: return CG::transform::MajorityLoweringTools::lowerMajorityType(type);
  case CG::ExternalFcnMajorityModes::Unset:
  case CG::ExternalFcnMajorityModes::Column: return CG::transform::MajorityLoweringTools::raiseMajorityType(type);
  case CG::ExternalFcnMajorityModes::Any: break;
  }
  return type;
}

} // namespace

class PGTBlockFcnFactory::Impl {
public:
  explicit Impl(const VQRootBD* bd)
      : model_(bd->getCGModel()), scope_(bd->getZVBContext()->getPGTBlockFcnScope()), ctx_(scope_->ctx()),
        blkStruct_(bd->getZVBContext()->getPGTBlkStructVar()), constructor_(options_, scope_) {
    constructor_.registerTypes({CG::TypeFactory(ctx_).doubleType()});
  }

  CG::Node* getPGTBlockFcnCall(const std::u16string& blockName, int objIdx, SystemFcnEnum fcn, int tid, CG::Cfg* cfg,
                               const std::vector<CG_Obj*>& args, CG::ExternalFcnMajorityModes majority) const;
  std::vector<PGTBlockFcnArgDef> getUsedPGTBlockFcnArgs(const CGModelMF0::PGTBlockFunction& function,
                                                        const std::vector<CG_Obj*>& args) const;

private:
  /// The function compiled from the code, or null where the code stays literal text.
  CG::Fcn* compile(const std::u16string& blockName, const std::string& name,
                   const CGModelMF0::PGTBlockFunction& function, const std::vector<PGTBlockFcnArgDef>& used,
                   CGModelMF0::PGTBlockInlineOption option, CG::ExternalFcnMajorityModes majority) const;
  /// A function whose body is the code as text, followed by a call of its declared twin, which keeps the arguments
  /// alive for the analyses of the IR.
  CG::Fcn* wrap(const std::string& name, const CGModelMF0::PGTBlockFunction& function,
                const std::vector<PGTBlockFcnArgDef>& used, CG::ExternalFcnMajorityModes majority) const;

  const CGModel* model_;
  CG::Scope* scope_;
  CG::Ctx* ctx_;
  CG::Var* blkStruct_;
  EDGParserOptions options_{.includePaths = {}, .acceptsExtensions = true};
  mutable PGTBlockConstructor constructor_;
};

std::vector<PGTBlockFcnArgDef>
PGTBlockFcnFactory::Impl::getUsedPGTBlockFcnArgs(const CGModelMF0::PGTBlockFunction& function,
                                                 const std::vector<CG_Obj*>& args) const {
  std::vector<PGTBlockFcnArgDef> used;
  if (function.getCode().find(kBlkStructPlaceholder) != std::string::npos)
    used.push_back({blkStruct_, ctx_->cgString(kBlkStructPlaceholder), /*isInput=*/false});
  const auto name = [&](const CGModelMF0::PGTBlockData& item) { return ctx_->cgString(item.getName()); };

  const ItemsByIndex inputs(function.getInputs(), /*byElement=*/true);
  const ItemsByIndex outputs(function.getOutputs(), /*byElement=*/false);
  const ItemsByIndex dworks(function.getDWorks(), /*byElement=*/false);
  std::size_t k = 0;
  const std::size_t numInputs = countOf(args.at(k++));
  for (std::size_t port = 0; port < numInputs; ++port) {
    const std::size_t numElements = countOf(args.at(k++));
    for (std::size_t element = 0; element < numElements; ++element, ++k)
      if (const auto* item = inputs.find(port, element))
        used.push_back({args.at(k), name(*item), /*isInput=*/true});
  }
  const std::size_t numOutputs = countOf(args.at(k++));
  for (std::size_t port = 0; port < numOutputs; ++port, ++k)
    if (const auto* item = outputs.find(port))
      used.push_back({args.at(k), name(*item), /*isInput=*/false});
  const std::size_t numDWorks = countOf(args.at(k));
  for (std::size_t dwork = 0; dwork < numDWorks; ++dwork)
    if (const auto* item = dworks.find(dwork))
      used.push_back({args.at(k + 1 + dwork), name(*item), /*isInput=*/false});
  return used;
}

CG::Fcn* PGTBlockFcnFactory::Impl::compile(const std::u16string& blockName, const std::string& name,
                                           const CGModelMF0::PGTBlockFunction& function,
                                           const std::vector<PGTBlockFcnArgDef>& used,
                                           CGModelMF0::PGTBlockInlineOption option,
                                           CG::ExternalFcnMajorityModes majority) const {
  using Option = CGModelMF0::PGTBlockInlineOption;
  const std::string text = constructor_.getPGTBlockFcnCode(name, function.getCode(), used);
  std::vector<std::string> messages;
  const bool compiles = constructor_.parseCode(text, messages);
  if (!compiles) {
    if (option == Option::InlineUsingCompiler)
      vq::throwError(
          Vequor::CodeGeneration::BlockCodeDoesNotCompile(blockName, fmt::format("{}", fmt::join(messages, ""))));
    return nullptr;
  }
  if (option != Option::InlineUsingCompiler) {
    VQ_ASSERT_MSG(option == Option::InliningUnset, "CGModelMF0::PGTBlockInlineOption::InliningUnset == inlineOpt");
    vqsvReportAsWarning(vqsvCreateDiagnostic(Vequor::CodeGeneration::BlockCompatibleWithIR(blockName)));
    return nullptr;
  }
  constructor_.construct(text);
  CG::Const* built = scope_->findConst(name);
  CG::Fcn* fcn = built && CG::Fcn::isa(built) ? CG::Fcn::cast(built) : nullptr;
  VQ_ASSERT_MSG(nullptr != fcn, "nullptr != pgtBlockFcn");
  fcn->flags().externalMajority = majority;
  return fcn;
}

CG::Fcn* PGTBlockFcnFactory::Impl::wrap(const std::string& name, const CGModelMF0::PGTBlockFunction& function,
                                        const std::vector<PGTBlockFcnArgDef>& used,
                                        CG::ExternalFcnMajorityModes majority) const {
  CG::TypeFactory types(ctx_);
  CG::FcnBuilder wrapper(scope_, name, CG::FcnKind::Defined);
  CG::FcnBuilder twin(scope_, name + "_private", CG::FcnKind::External);
  for (const PGTBlockFcnArgDef& arg : used) {
    const CG::Var* var = arg.arg && CG::Var::isa(arg.arg) ? CG::Var::cast(arg.arg) : nullptr;
    CG::Type* type = var ? types.pointerType(var->type()) : arg.arg ? arg.arg->type() : types.doubleType();
    type = withMajority(type, majority);
    for (CG::FcnBuilder* builder : {&wrapper, &twin}) {
      CG::Var* input = builder->createInput(type, arg.name);
      input->setReadOnly(arg.isInput || (var && var->isReadOnly()));
      if (var)
        input->setConstInC(var->isConstInC());
    }
  }
  CG::Fcn* fcn = wrapper.create();
  CG::Fcn* declared = twin.create();
  fcn->flags().externalMajority = majority;
  CG::NodeFactory nodes(fcn->cfg());
  fcn->cfg()->appendStmt(nodes.literalTextStmt(function.getCode()));
  std::vector<CG::Expr*> inputs;
  for (CG::Var* input : fcn->inputs())
    inputs.push_back(nodes.varExpr(input));
  fcn->cfg()->appendStmt(nodes.callExpr(declared, inputs));
  return fcn;
}

CG::Node* PGTBlockFcnFactory::Impl::getPGTBlockFcnCall(const std::u16string& blockName, int objIdx, SystemFcnEnum fcn,
                                                       int tid, CG::Cfg* cfg, const std::vector<CG_Obj*>& args,
                                                       CG::ExternalFcnMajorityModes majority) const {
  const CGModelMF0::PGTBlock* object = blockObjectAt(model_, objIdx);
  const int kind = getPGTBlockFcnKind(fcn, tid);
  const auto& functions = object->getBlockFunctions();
  const auto found = std::ranges::find_if(
      functions, [&](const auto& function) { return function->getKind() == kind && function->getTID() == tid; });
  VQ_ASSERT_MSG(found != functions.end(), "foundItem != pgtBlockFcns.end()");
  const CGModelMF0::PGTBlockFunction& function = **found;

  const std::string name = ctx_->cgString(
      fmt::format("PGTBlockFcn_{}_{}{}", objIdx, kind, tid >= 0 ? fmt::format("TID{}", tid) : std::string()));
  CG::Const* existing = scope_->findConst(name);
  CG::Fcn* callee = existing && CG::Fcn::isa(existing) ? CG::Fcn::cast(existing) : nullptr;
  const std::vector<PGTBlockFcnArgDef> used = getUsedPGTBlockFcnArgs(function, args);
  const CGModelMF0::PGTBlockInlineOption option = object->getInlineOption();
  if (!callee && option != CGModelMF0::PGTBlockInlineOption::NeverInline)
    callee = compile(blockName, name, function, used, option, majority);
  if (!callee)
    callee = wrap(name, function, used, majority);

  CG::NodeFactory nodes(cfg);
  std::vector<CG::Expr*> arguments;
  for (const PGTBlockFcnArgDef& arg : used) {
    CG::Expr* argument = nullptr;
    if (arg.arg && CG::Var::isa(arg.arg)) {
      argument = nodes.varExpr(CG::Var::cast(arg.arg));
      if (option == CGModelMF0::PGTBlockInlineOption::InlineUsingCompiler && arg.isInput)
        argument = nodes.derefExpr(argument);
    } else if (arg.arg && CG::Const::isa(arg.arg)) {
      argument = nodes.constExpr(CG::Const::cast(arg.arg));
    } else if (arg.arg && CG::Expr::isa(arg.arg)) {
      argument = CG::Expr::cast(arg.arg);
    }
    arguments.push_back(argument);
  }
  CG::Expr* call = nodes.callExpr(callee, arguments);
  cfg->appendStmt(call);
  return call;
}

PGTBlockFcnFactory::PGTBlockFcnFactory(const VQRootBD* bd) : impl_(std::make_unique<Impl>(bd)) {}

PGTBlockFcnFactory::~PGTBlockFcnFactory() = default;

CG::Node* PGTBlockFcnFactory::getPGTBlockFcnCall(const VQBlock* block, int objIdx, SystemFcnEnum fcn, int tid,
                                                 CG::Cfg* cfg, const std::vector<CG_Obj*>& args,
                                                 const std::vector<CG_Obj*>& /*unused*/,
                                                 CG::ExternalFcnMajorityModes majority) const {
  const std::u16string name = vq::toUtf16(GetZVBName(block, false));
  return impl_->getPGTBlockFcnCall(name, objIdx, fcn, tid, cfg, args, majority);
}

} // namespace VQCG
