#include "identifiers/ScopedSymbolTable.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using ZVBCG::ScopedSymbolTable;
using ZVBCG::SymbolEntry;

std::string sourceOf(const SymbolEntry* entry) {
  return entry ? entry->mangleSource : "(none)";
}

TEST(ScopedSymbolTable, AnInnerNameHidesAnOuterOneUntilItsScopeEnds) {
  ScopedSymbolTable table;
  table.addToInnermostScope({"a", nullptr, "outer"});
  table.beginScope(/*isIsolated=*/false);
  table.addToInnermostScope({"a", nullptr, "inner"});
  table.addToInnermostScope({"a", nullptr, "again"});
  EXPECT_EQ(sourceOf(table.find("a")), "inner");
  EXPECT_EQ(sourceOf(table.findInOutermostScope("a")), "outer");

  table.removeFromInnermostScope("a");
  EXPECT_EQ(sourceOf(table.find("a")), "outer");
  table.addToInnermostScope({"a", nullptr, "new"});
  EXPECT_EQ(sourceOf(table.findInInnermostScope("a")), "new");
  table.endScope();
  EXPECT_EQ(sourceOf(table.find("a")), "outer");
  EXPECT_EQ(sourceOf(table.findInInnermostScope("a")), "outer");
}

TEST(ScopedSymbolTable, AnIsolatedScopeAndItsInnerOnesSeeNothingOutside) {
  ScopedSymbolTable table;
  table.addToInnermostScope({"outside", nullptr, "0"});
  table.beginScope(/*isIsolated=*/true);
  table.addToInnermostScope({"isolated", nullptr, "1"});
  table.beginScope(/*isIsolated=*/false);
  // A name entered in the outermost scope from here is hidden here as well.
  table.addToOutermostScope({"global", nullptr, "0"});
  EXPECT_EQ(table.find("outside"), nullptr);
  EXPECT_EQ(table.find("global"), nullptr);
  EXPECT_EQ(sourceOf(table.find("isolated")), "1");
  EXPECT_EQ(sourceOf(table.findInOutermostScope("global")), "0");

  table.endScope();
  table.endScope();
  EXPECT_EQ(sourceOf(table.find("global")), "0");
  EXPECT_EQ(table.find("isolated"), nullptr);
}

TEST(ScopedSymbolTable, WalksTheInnermostScopeFromItsNewestNameAndSkipsRemovedOnes) {
  ScopedSymbolTable table;
  table.addToInnermostScope({"kept"});
  table.beginScope(/*isIsolated=*/false);
  for (const char* name : {"x", "y", "z"})
    table.addToInnermostScope({name});
  table.removeFromInnermostScope("y");
  table.removeFromInnermostScope("kept"); // not in this scope: nothing happens

  EXPECT_EQ(table.newestName(), "z");
  EXPECT_EQ(table.nameBefore("z"), "x");
  EXPECT_EQ(table.nameBefore("x"), "");
  EXPECT_EQ(table.nameBefore("y"), "");
  table.removeFromInnermostScope("z");
  EXPECT_EQ(table.newestName(), "x");
  // The name to remove can be the entry's own, long enough to live apart from it.
  const std::string longName(40, 'w');
  table.addToInnermostScope({longName});
  table.removeFromInnermostScope(table.findInInnermostScope(longName)->name);
  EXPECT_EQ(table.find(longName), nullptr);
  EXPECT_EQ(table.newestName(), "x");
  table.endScope();
  EXPECT_EQ(table.newestName(), "kept");
}

} // namespace
} // namespace test
