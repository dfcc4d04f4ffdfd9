/*
 * Exercises numeric arrays and the environment that answers calls by name. Array tests cover
 * conversion on storing and what a duplicate shares; environment tests load a small model file
 * whose "environment" entry supplies the functions, packages and classes that later calls find.
 */
#include "numeric/Environment.h"
#include "numeric/Object.h"
#include "support/TestBuild.h"

namespace test {
namespace {

TEST(NumericArray, RoundsAndSaturatesIntegers) {
  const krArrayPtr array = krCreateNumericArray(krINT8_CLASS, {1, 4});
  // Halves round away from zero (2.5 to 3, -2.5 to -3), 1000 stops at the int8 maximum of 127, and
  // NaN becomes 0.
  const double given[] = {2.5, -2.5, 1000, std::numeric_limits<double>::quiet_NaN()};
  const double stored[] = {3, -3, 127, 0};
  for (std::size_t i = 0; i < std::size(given); ++i) {
    array->setElement(i, given[i]);
    EXPECT_EQ(array->getReal(i), stored[i]);
  }
}

TEST(NumericArray, ADuplicateSharesOnlyObjects) {
  const krArrayPtr handle = krCreateObjectArray(std::make_shared<krObject>("pkg.Thing"));
  const krArrayPtr original = krCreateCellArray({krCreateDoubleScalar(1), handle});
  const krArrayPtr copy = krDuplicateArray(original.get());
  EXPECT_TRUE(vqsvCompareKrArrayAndKrArray(original.get(), copy.get()));

  // The cells are copied deeply, so the original keeps its 1, but the object in the second cell is
  // the same one, and its new name shows through the first handle.
  copy->getCell(0)->setElement(0, 2);
  krSetProperty(copy->getCell(1).get(), "Name", krCreateString("set"));
  EXPECT_EQ(krGetScalar(original->getCell(0).get()), 1);
  EXPECT_EQ(krArrayToStdString(krGetProperty(handle.get(), 0, "Name").get()), "set");
}

TEST(NumericEnvironment, AnswersCallsFromTheModelFile) {
  // The entry without inputs answers a call that the entry for "bad" does not match.
  TestBuild build(R"("blocks": [], "environment": {"functions": {"f": [
    {"inputs": ["bad"], "error": "refused"}, {"outputs": [7]}]}})",
                  Phase::Loaded);
  EXPECT_EQ(krGetScalar(kreCallKestrum("f", {krCreateString("good")}, 1).front().get()), 7);
  EXPECT_NE(vqsvCallByName_NoThrow("f", {krCreateString("bad")}, 1).diagnostic, nullptr);
  // Asking for two outputs where the answer lists one gives a diagnostic, as does the unlisted
  // function g.
  EXPECT_NE(vqsvCallByName_NoThrow("f", {}, 2).diagnostic, nullptr);
  EXPECT_NE(vqsvCallByName_NoThrow("g", {}, 0).diagnostic, nullptr);
}

TEST(NumericEnvironment, FindsPackagesAndTheirClasses) {
  TestBuild build(R"("blocks": [], "environment": {"packages": {"Plant": ["Signal"]}})", Phase::Loaded);
  const krEnvironment& environment = numericEnvironment();
  EXPECT_TRUE(environment.hasPackage("Plant"));
  EXPECT_TRUE(environment.hasPackage("Vequor"));
  // The whole name must match, not a beginning of it.
  EXPECT_FALSE(environment.hasPackage("Plan"));
  EXPECT_TRUE(environment.isSubclass("Plant.Signal", "Vequor.Signal"));
  EXPECT_TRUE(environment.isSubclass("Plant.Signal", "Plant.Signal"));
  // The package lists Signal alone, so it has no Parameter class to derive from anything.
  EXPECT_FALSE(environment.isSubclass("Plant.Parameter", "Vequor.Parameter"));
  EXPECT_FALSE(environment.isSubclass("Plant.Signal", "Vequor.Parameter"));

  // The name of a class constructs an object of it.
  const krArrayPtr signal = kreCallKestrum("Plant.Signal", {}, 1).front();
  EXPECT_TRUE(krIsA(signal.get(), "Vequor.Signal"));
  EXPECT_NE(vqsvCallByName_NoThrow("Plant.Parameter", {}, 1).diagnostic, nullptr);
}

} // namespace
} // namespace test
