/*
 * Tests two kinds of symbolic reasoning. Variant conditions are parsed into handles that can be
 * combined, simplified and printed as C; equal conditions share a handle, so tests compare handles
 * directly. Symbolic dimensions are kept as polynomials in a table, which also knows a number for
 * each symbol and can therefore compare them with numeric sizes.
 */
#include "support/TestBuild.h"
#include "symbolic/SymbolicDims.h"
#include "symbolic/VCService.h"

namespace test {
namespace {

class VariantConditionTest : public testing::Test {
protected:
  std::string simplified(std::string_view text) { return service_.simplifyCExprFromCCondition(text); }
  VQ::VCSymbolicExprId c(std::string_view text) { return service_.parseC(text); }

  VQ::VCService service_;
};

TEST_F(VariantConditionTest, ParsesAndPrintsC) {
  // Parentheses stay only where they are needed: && binds tighter than ||, so the first text loses
  // its pairs and the second keeps one. Printing does not simplify, so the double minus remains.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"(A==1)||(B>2 && C!=3)", "A == 1 || B > 2 && C != 3"},
      {"(A || B) && C", "(A || B) && C"},
      {"!(Mode.Fast == M)", "!(Mode.Fast == M)"},
      {"-(-x) < 2", "-(-x) < 2"},
  };
  for (const auto& [text, printed] : cases)
    EXPECT_EQ(service_.printCExpr(c(text)), printed) << text;
  // The M operators ~ and ~= come out as their C forms ! and !=.
  EXPECT_EQ(service_.printCExpr(service_.parseM("A == 1 && ~(B ~= 2)")), "A == 1 && !(B != 2)");
  EXPECT_EQ(service_.parseM(" (default) "), service_.getIdDEFAULT());
}

TEST_F(VariantConditionTest, BlankTextIsTrueAndBadTextIsRefused) {
  // True prints as empty text, so blank text and the true condition convert into each other.
  EXPECT_EQ(c("  "), service_.getIdTRUE());
  EXPECT_EQ(service_.printCExpr(service_.getIdTRUE()), "");
  EXPECT_THAT(refusalOf([&] { c("A =="); }).id, testing::HasSubstr("InvalidVariantCondition"));
}

TEST_F(VariantConditionTest, SimplifiesToTrueFalseOrTheNeededTerms) {
  // A condition that cannot hold simplifies to "0", and one that always holds to empty text.
  EXPECT_EQ(simplified("A == 1 && A == 2"), "0");
  EXPECT_EQ(simplified("x || !(x)"), "");
  // The second term adds nothing, because it holds only where A == 1 already does. Below, A > 2
  // likewise implies A > 1 and is the one kept.
  EXPECT_EQ(simplified("A == 1 || A == 1 && B == 2"), "A == 1");
  EXPECT_EQ(simplified("A > 2 && A > 1"), "A > 2");
  EXPECT_EQ(simplified("A == 1 && B == 2"), "A == 1 && B == 2");
}

TEST_F(VariantConditionTest, CombinesWithAndOrNot) {
  const VQ::VCSymbolicExprId a = c("A == 1");
  const VQ::VCSymbolicExprId b = c("B == 2");
  EXPECT_EQ(service_.AND(a, service_.getIdTRUE()), a);
  EXPECT_EQ(service_.AND(a, service_.NOT(a)), service_.getIdFALSE());
  EXPECT_EQ(service_.OR(a, service_.NOT(a)), service_.getIdTRUE());
  EXPECT_EQ(service_.NOT(service_.NOT(a)), a);
  EXPECT_EQ(service_.printCExpr(service_.OR(a, b)), "A == 1 || B == 2");
  EXPECT_EQ(service_.printCExpr(service_.NOT(a)), "!(A == 1)");
  // Equal conditions have equal handles.
  EXPECT_EQ(service_.AND(a, b), service_.AND(c("A==1"), c("(B == 2)")));

  // The comparison is strict: A > 2 is tighter than A > 1, not the other way round, and no
  // condition is tighter than itself.
  EXPECT_TRUE(service_.isConditionATighterThanConditionB(c("A > 2"), c("A > 1")));
  EXPECT_FALSE(service_.isConditionATighterThanConditionB(c("A > 1"), c("A > 2")));
  EXPECT_FALSE(service_.isConditionATighterThanConditionB(a, a));
}

class SymbolicDimsTest : public testing::Test {
protected:
  SymbolicDimsTest() {
    // With these numbers 2*M+1 is 7, which the numeric checks in the tests rely on.
    table_.defineSymbol("N", 4);
    table_.defineSymbol("M", 3);
  }
  // Calls value() on the result, so it is meant for texts that the table accepts; refusals are
  // tested on the table itself.
  int dims(const std::vector<std::string>& texts) { return table_.registerSymbolicDims(texts).value(); }
  std::string text(int id) { return table_.getSymbolicDims(id).toString(); }

  VQTypeSys::SymbolicDimsTable table_;
};

TEST_F(SymbolicDimsTest, KeepsDimensionsAsPolynomials) {
  const VQTypeSys::SymbolicDims matrix = table_.getSymbolicDims(dims({"N", "2*M+1"}));
  EXPECT_EQ(matrix.toString(), "[N, 2*M + 1]");
  EXPECT_EQ(matrix.getNumDimensions(), 2);
  EXPECT_EQ(matrix.getDimension(1).toString(), "2*M + 1");
  // The product of the dimensions multiplied out: N * (2*M + 1). With N = 4 and M = 3 that is 24 +
  // 4 = 28.
  EXPECT_EQ(matrix.getSize().toString(), "2*M*N + N");
  EXPECT_EQ(matrix.getNumericSize(), 28);
  EXPECT_TRUE(matrix.hasSymbols());
  EXPECT_EQ(table_.getSymbolicDimsSymbols(matrix.getId()), (std::set<std::string>{"M", "N"}));

  // Equal values are one entry.
  EXPECT_EQ(dims({"N+N"}), dims({"2*N"}));
  EXPECT_EQ((table_.getSymbolicDims(dims({"N"})) - table_.getSymbolicDims(dims({"N"}))).toString(), "0");
  EXPECT_EQ((table_.getSymbolicDims(dims({"N"})) + VQTypeSys::SymbolicDimsVQSizeValue(&table_, 2)).toString(), "N + 2");
  // K was never defined, and a division is refused even though N is 4 and would divide evenly.
  EXPECT_FALSE(table_.registerSymbolicDims({"K"}));
  EXPECT_FALSE(table_.registerSymbolicDims({"N/2"}));
}

TEST_F(SymbolicDimsTest, ComparesWithNumbersAndReshapes) {
  const int id = dims({"N", "2*M+1"});
  const int fourBySeven[] = {4, 7};
  const int fourByOneBySeven[] = {4, 1, 7};
  const int sevenByFour[] = {7, 4};
  EXPECT_TRUE(table_.compareSymbDimsAndNumericDims(id, fourBySeven));
  // Dimensions of one are passed over in the comparison, but order counts, so 7 by 4 does not
  // match.
  EXPECT_TRUE(table_.compareSymbDimsAndNumericDims(id, fourByOneBySeven));
  EXPECT_FALSE(table_.compareSymbDimsAndNumericDims(id, sevenByFour));
  // The reshaped entry keeps its symbols and gains the 1 where the numeric sizes have it.
  EXPECT_EQ(text(table_.amendSymbolicDims(id, fourByOneBySeven)), "[N, 1, 2*M + 1]");
}

TEST_F(SymbolicDimsTest, KeepsEachEqualRelationOnce) {
  const int a = dims({"N"});
  const int b = dims({"M+1"});
  table_.addEqualRelation(a, b, nullptr);
  // The repeated pair is not stored again, and relating an entry to itself below stores nothing,
  // so one relation remains.
  table_.addEqualRelation(a, b, nullptr);
  table_.addEqualRelation(a, a, nullptr);
  EXPECT_EQ(table_.getSymbolicDimsConstraints(nullptr).size(), 1u);
}

} // namespace
} // namespace test
