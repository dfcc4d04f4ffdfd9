/*
 * Checks the text from which a block's mangling is derived. That source is the block's path or its
 * stable id, depending on the settings, and the composed helpers add a prefix, a port or a
 * parameter name around it. The phase matters as well: a block in a library subsystem goes by its
 * own path after loading and by the library's path once the model is compiled.
 */
#include "engine/blocks/BlockPaths.h"
#include "support/TestBuild.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"

#include <fmt/format.h>

namespace test {
namespace {

// The gain sits one level down, so that its path "sub/g" differs from its bare name.
std::string nestedGain(std::string_view settings) {
  return fmt::format(R"("settings": {{{}}}, "blocks": [
    {{"name": "u", "type": "Inport"}},
    {{"name": "sub", "type": "SubSystem", "inputs": ["u"], "blocks": [
      {{"name": "in", "type": "Inport"}}, {{"name": "g", "type": "Gain", "inputs": ["in"]}},
      {{"name": "out", "type": "Outport", "inputs": ["g"]}}]}},
    {{"name": "y", "type": "Outport", "inputs": ["sub"]}}])",
                     settings);
}

TEST(MangleSources, ABlockGoesByItsPathOrByItsStableIdentity) {
  const TestBuild byName(nestedGain(R"("mangleWithModelName": true)"), Phase::Loaded);
  const VQBlock* gain = byName.block("sub/g");
  EXPECT_EQ(IdentifierMangleSrc()(gain, /*pathForm=*/false, false), "sub/g");
  // The path form puts the model's name "m" in front of the same path.
  EXPECT_EQ(IdentifierMangleSrc()(gain, /*pathForm=*/true, false), "m/sub/g");

  const TestBuild byIdentity(nestedGain(""), Phase::Loaded);
  gain = byIdentity.block("sub/g");
  EXPECT_EQ(IdentifierMangleSrc()(gain, false, false), QIDServiceVQ::getStableID(gain, false));
  // Forcing the hash changes only the second argument of the id service, from false to true.
  EXPECT_EQ(IdentifierMangleSrc()(gain, false, /*forceHashed=*/true), QIDServiceVQ::getStableID(gain, true));

  // A referenced model whose code is obfuscated gives nothing of its blocks away, asked or not.
  const TestBuild obfuscated(nestedGain(R"("modelReferenceTarget": "Code", "obfuscateCode": true)"), Phase::Loaded);
  gain = obfuscated.block("sub/g");
  EXPECT_EQ(IdentifierMangleSrc()(gain, false, false), QIDServiceVQ::getStableID(gain, true));
  // Keeps the check above meaningful: if both forms were equal, it could not tell the hashed id
  // from the plain one.
  EXPECT_NE(QIDServiceVQ::getStableID(gain, true), QIDServiceVQ::getStableID(gain, false));
}

TEST(MangleSources, AnObjectComputesItsSourceOnce) {
  TestBuild build(nestedGain(""), Phase::Loaded);
  IdentifierMangleSrc source;
  const std::string first = source(build.block("sub/g"));
  EXPECT_EQ(source.str(), first);
  // The object holds its source after the first call, and a second call trips the assertion on the
  // empty string. A further source needs a new object, as the temporaries elsewhere in these tests
  // show.
  EXPECT_ANY_THROW(source(build.block("sub/g")));
  EXPECT_THAT(build.expectAssertions(), testing::ElementsAre(testing::HasSubstr("fMangleSrc.empty()")));
}

TEST(MangleSources, ComposedSourcesPutTheBlocksSourceBetweenTheirPartsAndStopAt254Characters) {
  const TestBuild build(nestedGain(R"("mangleWithModelName": true)"), Phase::Loaded);
  const VQBlock* gain = build.block("sub/g");
  // Prefix "x", source "sub/g" and port 2 are joined without separators into "xsub/g2".
  EXPECT_EQ(getVqSignalMangleSrc("x", gain, 2), "xsub/g2");
  EXPECT_EQ(getVqDWorkMangleSrc("dw", 1, gain), "dwsub/g1");
  EXPECT_EQ(getVQCanonicalIOMangleSrc(gain, 3), "sub/g3");
  EXPECT_EQ(getVqCanonicalParamMangleSrc(gain, "Gain"), "sub/gGain");

  const std::string longName(300, 'k');
  // "sub/g" takes 5 of the 254 characters, which leaves 249 for the parameter's name.
  EXPECT_EQ(getVqCanonicalParamMangleSrc(gain, longName), "sub/g" + longName.substr(0, 254 - 5));
  // Here the long part comes first and fills the limit, so neither the block's source nor the port
  // number is left in the result.
  EXPECT_EQ(getVqSignalMangleSrc(longName, gain, 2), longName.substr(0, 254));
  EXPECT_EQ(getLMMangleSrc("", ""), "");
}

// Both copies of the library subsystem go by the library's blocks once reuse is decided, so that they share code.
TEST(MangleSources, ABlockOfAReusableLibrarySubsystemGoesByItsLibraryBlock) {
  nlohmann::json library = nlohmann::json::parse(example("library", R"("settings": {"mangleWithModelName": true})"));
  // Gives both copies of the library subsystem the same engine-made block, which has no
  // counterpart in the library.
  for (const int copy : {2, 3})
    library["blocks"][copy]["blocks"].push_back(
        {{"name", "buffer"}, {"type", "SignalConversion"}, {"inputs", {"raw"}}, {"synthesizedReason", 2}});
  const std::string model = library.dump();
  const TestBuild loaded(model, Phase::Loaded);
  EXPECT_EQ(IdentifierMangleSrc()(loaded.block("left filter/keep")), "left filter/keep");

  TestBuild compiled(model, Phase::Compiled);
  EXPECT_EQ(IdentifierMangleSrc()(compiled.block("left filter/keep")), "filters:lowpass/keep");
  EXPECT_EQ(IdentifierMangleSrc()(compiled.block("right filter/keep")), "filters:lowpass/keep");
  // For the subsystem as a whole the source is the library path without a block name behind it.
  EXPECT_EQ(getVqSharedFcnMangleSrc(compiled.block("right filter")), "filters:lowpass");
  // What the engine added keeps a source of its own.
  EXPECT_EQ(IdentifierMangleSrc()(compiled.block("left filter/buffer")), "left filter/buffer");

  // The shared-function source is asked for a block inside the copy instead of the subsystem
  // itself, which must raise exactly one assertion.
  EXPECT_ANY_THROW(getVqSharedFcnMangleSrc(compiled.block("left filter/keep")));
  EXPECT_EQ(compiled.expectAssertions().size(), 1);
}

} // namespace
} // namespace test
