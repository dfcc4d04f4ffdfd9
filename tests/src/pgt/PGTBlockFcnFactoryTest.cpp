/*
 * Checks how calls to a block's custom code are generated, against a small compiled model.
 * BlockObject attaches a function description to block "g" and prepares an argument list and a
 * caller; a factory built on that model then returns a call node. The tests look up the generated
 * function by name in the model's scope and compare its inputs with the operands of the call. They
 * differ in the inline option, the code text and the kind of object placed in the argument list.
 * The last two tests need no factory and cover the lookup by system function and task.
 */
#include "vqcg_impl/pgt/PGTBlockFcnFactory.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/persistent/Elements.h"
#include "ir/Facade.h"
#include "ir/Node.h"
#include "ir/TypeFactory.h"
#include "ir_context/ZVBContext.h"
#include "support/TestBuild.h"
#include "vqcg_impl/pgt/BlockFcnUtils.h"

namespace test {
namespace {

using Option = CGModelMF0::PGTBlockInlineOption;

/// A model whose block "g" has one block object, with an output function of task 2 that reads the second of three
/// elements of its input and writes its output.
struct BlockObject {
  // The default code reads u[0] although the object uses the second element: only the used element
  // is handed to the generated function, so the code sees it as its own u.
  explicit BlockObject(Option option, std::string code = "y[0] = 2 * u[0];")
      : build(R"("blocks": [{"name": "u", "type": "Inport", "outputs": [{"dims": [3]}]},
                             {"name": "g", "type": "Gain", "inputs": ["u"]}, {"name": "y", "type": "Outport",
                              "inputs": ["g"]}])",
              Phase::Compiled) {
    ZVBCG::ZVBContext* context = build.model()->getZVBContext();
    scope = context->getPGTBlockFcnScope();
    ctx = scope->ctx();
    // The new object needs a PGT context to live in, and one that the model already has is kept.
    if (!build.model()->getCGModel()->getPGTContext())
      build.model()->getCGModel()->setPGTContext(std::make_unique<CGModelMF0::PGTContext>());
    auto object = std::make_unique<CGModelMF0::PGTBlock>();
    object->setInlineOption(option);
    object->setInterfaceV3Enabled(true);
    auto function = std::make_unique<CGModelMF0::PGTBlockFunction>();
    // Kind 8 goes with an output function that has a task; the same function without a task has
    // kind 7, as the table in the last test shows. Kind and task both enter the generated name.
    function->setKind(8);
    function->setTID(2);
    function->setCode(std::move(code));
    auto input = std::make_unique<CGModelMF0::PGTBlockData>();
    input->setName("u");
    input->setIndex(0);
    // Element index 1 of input 0 selects elements[1], which is args[3] in the list built below.
    input->setElementIndex(1);
    function->addToInputs(std::move(input));
    auto output = std::make_unique<CGModelMF0::PGTBlockData>();
    output->setName("y");
    output->setIndex(0);
    function->addToOutputs(std::move(output));
    object->addToBlockFunctions(std::move(function));
    // The count is taken before the object is added, so it equals the index that the object
    // receives. With no blocks yet it is 0, and the wrapper is then named PGTBlockFcn_0_8TID2.
    objIdx = vq::count(build.model()->getCGModel()->getPGTContext()->getBlocks());
    build.model()->getCGModel()->getPGTContext()->addToBlocks(std::move(object));

    CG::TypeFactory types(ctx);
    blkStruct = cg_var_create(scope, types.doubleType(), "BlkStruct");
    // This variable is what a call passes for __QB_BLKSTRUCT_NAME__ when the code mentions that
    // name.
    context->setPGTBlkStructVar(blkStruct);
    const auto count = [&](int n) { return CG::ConstFactory(ctx).numericConst(types.pgtIntType(), n); };
    for (int i = 0; i < 3; ++i)
      elements.push_back(cg_var_create(scope, types.doubleType(), fmt::format("u{}", i)));
    out = cg_var_create(scope, types.doubleType(), "out");
    // The list describes itself by counts: one input, its width 3 and its three elements, then one
    // output and its variable, then the number of work vectors, here 0. Tests that replace an
    // entry rely on these positions.
    args = {count(1), count(3), elements[0], elements[1], elements[2], count(1), out, count(0)};
    caller = CG::FcnBuilder(scope, "caller").create();
  }

  // Uses args as they stand at the time of the call, so a test can change them first. The task
  // matches the one set in the constructor.
  CG::Node* call(const VQCG::PGTBlockFcnFactory& factory) const {
    return factory.getPGTBlockFcnCall(build.block("g"), objIdx, VQCG::OUTPUT_FCN, 2, caller->cfg(), args, {},
                                      CG::ExternalFcnMajorityModes::Any);
  }
  // Gives null both for an unknown name and for a constant that is not a function, so tests can
  // also check that nothing was generated.
  CG::Fcn* function(const std::string& name) const {
    CG::Const* found = scope->findConst(name);
    return found && CG::Fcn::isa(found) ? CG::Fcn::cast(found) : nullptr;
  }

  // Declared first and therefore destroyed last, after the members that hold pointers obtained
  // through it.
  TestBuild build;
  CG::Scope* scope = nullptr;
  CG::Ctx* ctx = nullptr;
  int objIdx = -1;
  CG::Var* blkStruct = nullptr;
  std::vector<CG::Var*> elements;
  CG::Var* out = nullptr;
  std::vector<CG_Obj*> args;
  CG::Fcn* caller = nullptr;
};

/// The variable that an argument of a call reads, through a dereference or not.
const CG_Obj* argumentObject(const CG::Node* argument) {
  return argument->kind() == CG::NodeKind::Deref ? argument->operands().front()->object() : argument->object();
}

// The code names the block structure, which is why the wrapper has three inputs here; with the
// default code it has two.
TEST(PGTBlockFcnFactory, WrapsCodeThatIsNeverInlinedAndPassesOnlyTheElementsItUses) {
  BlockObject block(Option::NeverInline, "__QB_BLKSTRUCT_NAME__->y = u;");
  const VQCG::PGTBlockFcnFactory factory(block.build.model());
  const CG::Node* call = block.call(factory);

  const CG::Fcn* wrapper = block.function("PGTBlockFcn_" + std::to_string(block.objIdx) + "_8TID2");
  ASSERT_NE(wrapper, nullptr);
  // Code that is not compiled comes with a second function, suffixed _private; the compiled case
  // below has none.
  ASSERT_NE(block.function("PGTBlockFcn_" + std::to_string(block.objIdx) + "_8TID2_private"), nullptr);
  ASSERT_EQ(wrapper->numInputs(), 3);
  EXPECT_EQ(wrapper->inputVar(0)->name(), "__QB_BLKSTRUCT_NAME__");
  EXPECT_EQ(wrapper->inputVar(1)->name(), "u");
  EXPECT_TRUE(wrapper->inputVar(1)->isReadOnly());
  EXPECT_FALSE(wrapper->inputVar(2)->isReadOnly());
  ASSERT_EQ(wrapper->cfg()->body()->operands().size(), 2u);
  // The text is kept word for word, with the structure's placeholder name unreplaced, because the
  // wrapper's first input bears that same name.
  EXPECT_EQ(wrapper->cfg()->body()->operands()[0]->text(), "__QB_BLKSTRUCT_NAME__->y = u;");

  // The callee, then the block structure, the second element and the output; nothing is dereferenced.
  ASSERT_EQ(call->operands().size(), 4u);
  EXPECT_EQ(argumentObject(call->operands()[1]), block.blkStruct);
  EXPECT_EQ(argumentObject(call->operands()[2]), block.elements[1]);
  EXPECT_EQ(call->operands()[2]->kind(), CG::NodeKind::Var);
  EXPECT_EQ(argumentObject(call->operands()[3]), block.out);
  // The call is not just returned but also appended to the caller's body.
  EXPECT_EQ(block.caller->cfg()->body()->operands().back(), call);
}

TEST(PGTBlockFcnFactory, WrapsTheCallWithoutTaskInTheMajorityAskedAndPassesConstantsAndWorkVectors) {
  BlockObject block(Option::NeverInline);
  // The function was moved into the model, so it is reached through the context. It is changed
  // before the factory is built.
  CGModelMF0::PGTBlockFunction& function =
      *block.build.model()->getCGModel()->getPGTContext()->getBlocks()[block.objIdx]->getBlockFunctions().front();
  // Kind and task must change together: a request for the output function with task -1 looks for
  // kind 7.
  function.setKind(7);
  function.setTID(-1);
  auto state = std::make_unique<CGModelMF0::PGTBlockData>();
  state->setName("x");
  // Index 1 picks the second work vector, dw1; dw0 is listed but must not reach the call.
  state->setIndex(1);
  function.addToDWorks(std::move(state));
  // The used element is a constant, and the second of two work vectors is used.
  CG::TypeFactory types(block.ctx);
  CG::Const* constant = CG::ConstFactory(block.ctx).numericConst(types.doubleType(), 5);
  block.args[3] = constant;
  CG::Var* first = cg_var_create(block.scope, types.doubleType(), "dw0");
  CG::Var* second = cg_var_create(block.scope, types.doubleType(), "dw1");
  // The last entry is still the work vector count, so it has to be overwritten with 2 before the
  // vectors are appended behind it.
  block.args.back() = CG::ConstFactory(block.ctx).numericConst(types.pgtIntType(), 2);
  block.args.push_back(first);
  block.args.push_back(second);

  const VQCG::PGTBlockFcnFactory factory(block.build.model());
  const CG::Node* call =
      factory.getPGTBlockFcnCall(block.build.block("g"), block.objIdx, VQCG::OUTPUT_FCN, -1, block.caller->cfg(),
                                 block.args, {}, CG::ExternalFcnMajorityModes::Row);
  // Without a task the name ends after the kind, with no TID part.
  const CG::Fcn* wrapper = block.function("PGTBlockFcn_" + std::to_string(block.objIdx) + "_7");
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->flags().externalMajority, CG::ExternalFcnMajorityModes::Row);
  // A constant is passed as itself, of its own type; variables through pointers.
  ASSERT_EQ(wrapper->numInputs(), 3);
  EXPECT_EQ(wrapper->inputVar(0)->name(), "u");
  EXPECT_EQ(wrapper->inputVar(0)->type(), constant->type());
  EXPECT_TRUE(wrapper->inputVar(0)->isReadOnly());
  EXPECT_EQ(wrapper->inputVar(2)->name(), "x");
  EXPECT_EQ(wrapper->inputVar(2)->type(), types.pointerType(second->type()));
  ASSERT_EQ(call->operands().size(), 4u);
  EXPECT_EQ(call->operands()[1]->kind(), CG::NodeKind::Const);
  EXPECT_EQ(argumentObject(call->operands()[1]), constant);
  EXPECT_EQ(argumentObject(call->operands()[2]), block.out);
  EXPECT_EQ(argumentObject(call->operands()[3]), second);
}

TEST(PGTBlockFcnFactory, PassesAnExpressionAsItIsAndTakesAnArgumentWithoutObjectForADouble) {
  for (const CG::ExternalFcnMajorityModes majority :
       {CG::ExternalFcnMajorityModes::Column, CG::ExternalFcnMajorityModes::Unset}) {
    // The used element is an expression.
    BlockObject block(Option::NeverInline);
    // Built from the third element but put in the second one's place, so a match below shows that
    // the list entry is passed, not the variable that used to be there.
    CG::Expr* expression = CG::NodeFactory(block.caller->cfg()).varExpr(block.elements[2]);
    block.args[3] = expression;
    const VQCG::PGTBlockFcnFactory factory(block.build.model());
    const CG::Node* call = factory.getPGTBlockFcnCall(block.build.block("g"), block.objIdx, VQCG::OUTPUT_FCN, 2,
                                                      block.caller->cfg(), block.args, {}, majority);
    const CG::Fcn* wrapper = block.function("PGTBlockFcn_" + std::to_string(block.objIdx) + "_8TID2");
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->flags().externalMajority, majority);
    // The inputs are the element and the output; the call passes the callee, then them.
    ASSERT_EQ(wrapper->numInputs(), 2);
    EXPECT_EQ(wrapper->inputVar(0)->type(), expression->type());
    ASSERT_EQ(call->operands().size(), 3u);
    // The very same node is expected, neither copied nor wrapped in a dereference.
    EXPECT_EQ(call->operands()[1], expression);

    // Without an object the element is taken for a double, and nothing is passed for it.
    BlockObject missing(Option::NeverInline);
    missing.args[3] = nullptr;
    const VQCG::PGTBlockFcnFactory other(missing.build.model());
    const CG::Node* bare = other.getPGTBlockFcnCall(missing.build.block("g"), missing.objIdx, VQCG::OUTPUT_FCN, 2,
                                                    missing.caller->cfg(), missing.args, {}, majority);
    const CG::Fcn* bareWrapper = missing.function("PGTBlockFcn_" + std::to_string(missing.objIdx) + "_8TID2");
    ASSERT_NE(bareWrapper, nullptr);
    EXPECT_EQ(bareWrapper->inputVar(0)->type(), CG::TypeFactory(missing.ctx).doubleType());
    ASSERT_EQ(bare->operands().size(), 3u);
    // The operand stays in the list as null, so the count is still three: callee, element and
    // output.
    EXPECT_EQ(bare->operands()[1], nullptr);
  }
}

TEST(PGTBlockFcnFactory, CompilesCodeThatIsToBeInlinedAndReadsItsInputsThroughPointers) {
  BlockObject block(Option::InlineUsingCompiler);
  const VQCG::PGTBlockFcnFactory factory(block.build.model());
  const CG::Node* first = block.call(factory);
  const CG::Node* second = block.call(factory);
  // Two calls give two nodes that share one callee, so a repeated request reuses the function.
  EXPECT_EQ(first->operands().front()->object(), second->operands().front()->object());
  EXPECT_EQ(block.function("PGTBlockFcn_" + std::to_string(block.objIdx) + "_8TID2_private"), nullptr);
  // Here the input is dereferenced, whereas the uncompiled wrapper gets a plain variable; the
  // output is a plain variable in both cases.
  EXPECT_EQ(first->operands()[1]->kind(), CG::NodeKind::Deref);
  EXPECT_EQ(argumentObject(first->operands()[1]), block.elements[1]);
  EXPECT_EQ(first->operands()[2]->kind(), CG::NodeKind::Var);
}

TEST(PGTBlockFcnFactory, RefusesToInlineCodeThatDoesNotCompile) {
  // The parenthesis is left open, so the error text passed on as the second argument mentions the
  // missing ')'.
  BlockObject block(Option::InlineUsingCompiler, "y[0] = (u;");
  const VQCG::PGTBlockFcnFactory factory(block.build.model());
  const Refusal refusal = refusalOf([&] { block.call(factory); });
  EXPECT_EQ(refusal.id, "Vequor:CodeGeneration:BlockCodeDoesNotCompile");
  ASSERT_EQ(refusal.arguments.size(), 2u);
  EXPECT_EQ(refusal.arguments[0], "<Root>/g");
  EXPECT_THAT(refusal.arguments[1], testing::HasSubstr("')'"));
  // After the refusal no function of that name is left in the scope.
  EXPECT_EQ(block.function("PGTBlockFcn_" + std::to_string(block.objIdx) + "_8TID2"), nullptr);
}

TEST(PGTBlockFcnFactory, SaysOnceThatCodeWithoutAnInlineOptionCouldBeInlined) {
  BlockObject block(Option::InliningUnset);
  const VQCG::PGTBlockFcnFactory factory(block.build.model());
  block.call(factory);
  block.call(factory);
  // Both calls use one factory, yet the warning appears a single time.
  EXPECT_EQ(std::ranges::count(block.build.warnings(), "Vequor:CodeGeneration:BlockCompatibleWithIR"), 1);
  // An unset option still produces the uncompiled form, as NeverInline does.
  EXPECT_NE(block.function("PGTBlockFcn_" + std::to_string(block.objIdx) + "_8TID2_private"), nullptr);
}

/// The object has its output function of task 2 and no other.
TEST(PGTBlockFcns, AreFoundByTheirFunctionAndTask) {
  const BlockObject object(Option::NeverInline);
  const VQBlock* block = object.build.block("g");
  EXPECT_TRUE(VQCG::hasPGTBlockFcn(block, object.objIdx, VQCG::OUTPUT_FCN, 2));
  // The function alone is not enough for a match; the task has to agree too.
  EXPECT_FALSE(VQCG::hasPGTBlockFcn(block, object.objIdx, VQCG::OUTPUT_FCN, 1));
  EXPECT_FALSE(VQCG::hasPGTBlockFcn(block, object.objIdx, VQCG::UPDATE_FCN, 2));
}

// Functions 6 and 7 have two kinds each, chosen by the task: 6 gives 8 with task 0 but 7 with task
// -1. Task 0 thus counts as a real task, and -1 means none.
TEST(PGTBlockFcns, EachSystemFunctionAndTaskSelectsOneKind) {
  // The largest 32-bit int, returned for function numbers that have no kind, here 1 and 19.
  constexpr int kNoKind = 2147483647;
  const struct {
    int fcn;
    int tid;
    int kind;
  } cases[] = {
      {0, -1, 0},   {2, -1, 1},   {3, -1, 2},       {4, -1, 3},        {5, -1, 4},   {6, 0, 8},
      {6, -1, 7},   {7, 3, 6},    {7, -1, 5},       {8, -1, 9},        {9, -1, 12},  {10, -1, 10},
      {11, -1, 11}, {12, -1, 13}, {13, -1, 14},     {14, -1, 15},      {15, -1, 19}, {16, -1, 18},
      {17, -1, 16}, {18, -1, 17}, {1, -1, kNoKind}, {19, -1, kNoKind},
  };
  for (const auto& [fcn, tid, kind] : cases)
    EXPECT_EQ(VQCG::getPGTBlockFcnKind(static_cast<VQCG::SystemFcnEnum>(fcn), tid), kind) << fcn << " " << tid;
}

} // namespace
} // namespace test
