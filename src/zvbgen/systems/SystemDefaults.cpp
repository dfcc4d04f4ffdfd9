// The defaults of the "System" records and of the records nested in them, the model's solver fields, and
// "NumSystems".

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/rates/CompileService.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "ir_context/modules/SystemFcnEnum.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "records/NumberText.h"
#include "records/RecordWriter.h"
#include "records/ZVBInfo.h"
#include "support/PlatformFeatures.h"
#include "vqcg_impl/systems/SystemRecords.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGPartitionUtils.h"
#include "vqcg_impl/zvbcg/ZVBCGTypeVQ.h"
#include "zvbgen/systems/MemorySections.h"
#include "zvbgen/systems/SystemRecordParts.h"

#include <fmt/format.h>

namespace {

using namespace VQCG;

/// The rates and partitions under which the cache fields of the output and update methods repeat.
class RateFields {
public:
  // Reads the rates and partitions once, so that the many field writers below need no further
  // lookups. The object keeps a reference to the record writer, which must outlive it. The member
  // partitions_ has to be declared before hasPartitions_, which is computed from it.
  explicit RateFields(const ZVBInfo* info)
      : writer_(*getRecordWriter(info)), partitions_(info->cbd), hasPartitions_(partitions_.isCompileForZVBTarget()),
        numTasks_(info->cbd->stoService().rootTsTable().getNumTs()) {
    const vqengcls::sto::CompileService& rates = info->cbd->stoService();
    // Either periodic rate grouping or a single explicit tasking rate is enough to make the cache
    // fields repeat per rate.
    isRateGrouped_ = rates.isPeriodicRateGrouping() || rates.rootTsTable().getNumExplicitTaskingRates() > 0;
    isPartitionDiagram_ = partitions_.isPartitionDiagram();
  }

  /// One field per method kind, and one for the output and update functions together.
  void writeMethodCacheFields(std::string_view prefix, std::string_view suffix, std::string_view value,
                              bool suffixAfterRate, bool perRate) const {
    // The caller's wish alone is not enough: without grouped rates every method gets just its one
    // plain field.
    const bool repeats = perRate && isRateGrouped_;
    for (int kind = 0; kind < kNumRecordedMethods; ++kind) {
      const bool isRateMethod = kind == OUTPUT_FCN || kind == UPDATE_FCN;
      // The range test relies on the order of SystemFcnEnum: whatever lies from DERIVATIVE_FCN to
      // ZERO_CROSSING_FCN repeats per rate in a partition diagram. Moving a kind in or out of that
      // range changes the fields written.
      const bool isPartitionMethod = kind >= DERIVATIVE_FCN && kind <= ZERO_CROSSING_FCN && isPartitionDiagram_;
      writeMethodCacheField(prefix, ZVBCG::getSystemFcnName(static_cast<SystemFcnEnum>(kind)), suffix, value,
                            repeats && (isRateMethod || isPartitionMethod), suffixAfterRate);
    }
    // The combined output and update function has no place among the recorded kinds, so it is
    // written after the loop, under a literal name. It repeats whenever the rates do, with no
    // partition condition.
    writeMethodCacheField(prefix, "OutputUpdate", suffix, value, repeats, suffixAfterRate);
  }

  // Writes the plain field first and then, on request, the variants for the rates, all with the
  // same value.
  void writeMethodCacheField(std::string_view prefix, std::string_view method, std::string_view suffix,
                             std::string_view value, bool perRate, bool suffixAfterRate) const {
    writeValue(fmt::format("{}{}{}", prefix, method, suffix), value);
    if (!perRate)
      return;
    for (int tid = 0; tid < numTasks_; ++tid) {
      const auto rateName = [&](std::string_view rate) {
        // True puts the rate at the very end and false puts it between method and suffix. For rate
        // 2, "OutputUpdate" with "Header" gives "OutputUpdateHeader2" when true, while "Cached",
        // "OutputUpdate" and "Fcn" give "CachedOutputUpdate2Fcn" when false.
        return suffixAfterRate ? fmt::format("{}{}{}{}", prefix, method, suffix, rate)
                               : fmt::format("{}{}{}{}", prefix, method, rate, suffix);
      };
      if (!hasPartitions_) {
        writeValue(rateName(std::to_string(tid)), value);
        continue;
      }
      for (const int partition : partitions_.getPartitionsInTID(tid)) {
        writeValue(rateName(std::to_string(tid)), value);
        // Rate and partition are joined without a separator, so rate 1 and partition 3 appear as
        // "13" in the field name.
        writer_.wrStringParam(rateName(fmt::format("{}{}", tid, partition)), value);
      }
    }
  }

  /// The empty functions of each rate, or of each partition of a rate.
  void writeRateFunctions() const {
    // These fields do not depend on rate grouping: they are written for each task even where the
    // cache fields do not repeat. Two tasks without partitions give six fields, from "Output0Fcn"
    // to "OutputUpdate1Fcn".
    for (int tid = 0; tid < numTasks_; ++tid) {
      if (!hasPartitions_) {
        for (const std::string_view method : {"Output", "Update", "OutputUpdate"})
          writer_.wrStringParam(fmt::format("{}{}Fcn", method, tid), "");
        continue;
      }
      // With partitions only the joined form is written, such as "Output13Fcn" for rate 1 and
      // partition 3. A rate that has no partitions adds nothing.
      for (const int partition : partitions_.getPartitionsInTID(tid))
        for (const std::string_view method : {"Output", "Update", "OutputUpdate"})
          writer_.wrStringParam(fmt::format("{}{}{}Fcn", method, tid, partition), "");
    }
  }

  bool hasPartitions() const { return hasPartitions_; }

private:
  /// A value that reads back as one token goes without quotes.
  void writeValue(const std::string& name, std::string_view value) const {
    // An empty value must take the quoted path, since without quotes there would be no text after
    // the field name. The test for emptiness therefore comes before the one for quotes.
    if (!value.empty() && !vqs::writer::NeedsQuotes(value))
      writer_.wrUnquotedParam(name, value);
    else
      writer_.wrStringParam(name, value);
  }

  vqs::writer::blockDiagram& writer_;
  // Asked for the partitions of a rate only when hasPartitions_ is true.
  ZVBCG::ZVBCGPartitionUtils partitions_;
  bool hasPartitions_;
  // The number of entries in the root sample time table. Task ids run from 0 to one below it.
  int numTasks_;
  bool isRateGrouped_ = false;
  bool isPartitionDiagram_ = false;
};

// Writes the fields in the order of the list, each as the bare token 0, whether the name reads
// like a count or like a flag.
void writeZeros(vqs::writer::blockDiagram& writer, std::initializer_list<std::string_view> fields) {
  for (const std::string_view field : fields)
    writer.wrUnquotedParam(field, "0");
}

void writeEmptyTexts(vqs::writer::blockDiagram& writer, std::initializer_list<std::string_view> fields) {
  for (const std::string_view field : fields)
    writer.wrStringParam(field, "");
}

void writeInstanceCacheDefaults(const ZVBInfo* info, const RateFields& rates) {
  struct CacheFields {
    std::string_view prefix;
    std::string_view suffix;
    std::string_view value;
    // Passed on unchanged to the method of RateFields that builds the names: true places the rate
    // after the suffix.
    bool suffixAfterRate;
    // False for the profiling rows, which have one field per method and none per rate.
    bool perRate;
  };
  // Each row expands into one field for every recorded method kind and one for "OutputUpdate",
  // plus the rate variants. The first row yields "OutputUpdateHeader" and, with grouped rates,
  // "OutputUpdateHeader0" and so on.
  constexpr CacheFields kCacheFields[] = {
      {"", "Header", "", true, true},
      {"", "Body", "", true, true},
      {"", "Trailer", "", true, true},
      {"", "CacheAssert", "0", true, true},
      {"Cached", "Fcn", "", false, true},
      {"Cached", "SSVars", "", false, true},
      {"Cached", "GlobalVars", "", false, true},
      {"Cached", "LocalBO", "", false, true},
      {"Cached", "LocalVars", "", false, true},
      {"Cached", "ProfileDeclsCode", "", false, false},
      {"Cached", "ProfileStartCode", "", false, false},
      {"Cached", "ProfileEndCode", "", false, false},
  };
  vqs::writer::blockDiagram& writer = *getRecordWriter(info);
  // Everything written inside the callback belongs to this record, so a field added to the
  // defaults has to be written before the lambda ends.
  writer.wrElement("InstanceCacheDefaults", [&] {
    for (const CacheFields& fields : kCacheFields)
      rates.writeMethodCacheFields(fields.prefix, fields.suffix, fields.value, fields.suffixAfterRate, fields.perRate);
    rates.writeRateFunctions();
    writeEmptyTexts(writer, {"CachedConstCodeLocalVars", "CachedSubFunctions", "CachedLumetraFcnCode", "SystemIncludes",
                             "UtilityIncludes", "CustomIncludes", "SharedTypeIncludes", "SystemSharedDataIncludes",
                             "SharedConstantsExterns", "RLSConstantDecl", "SystemTypeDefs", "SystemFcnPrototype",
                             "SystemMemberPrototype", "EncapSystemFcnPrototype"});
    writeZeros(writer, {"NeedTIDInOutput", "NeedTIDInUpdate", "NeedCPIInOutputUpdate", "ForceOutputUpdateFcn",
                        "InstanceCached", "InstanceTerminateCached", "InstanceDumped", "InstanceHeaderDumped",
                        "InstanceNonEmpty", "InstanceTerminateNonEmpty", "NeedMathLibrary", "SystemCached",
                        "SystemNonEmpty", "SystemTerminateCached", "SystemTerminateNonEmpty", "SystemDumped"});
  });
}

void writeArgumentDefaults(vqs::writer::blockDiagram& writer) {
  struct ArgumentDefaults {
    std::string_view record;
    std::string_view argSrc;
    // Tells whether the record also carries the two location fields, FirstLocation and
    // NumFlatFields.
    bool hasLocation;
  };
  // The sources are bare tokens that are written without quotes. They need not be unique: LB0 and
  // LZ0 each serve two records.
  constexpr ArgumentDefaults kArguments[] = {
      {"BlockIOArgDefDefaults", "LB0", true},
      {"ConstBlockIOArgDefDefaults", "LC0", true},
      {"ParameterArgDefDefaults", "LP0", true},
      {"DWorkArgDefDefaults", "LW0", true},
      {"LocalSDWorkArgDefDefaults", "unknown", true},
      {"ContStatesArgDefDefaults", "LX0", true},
      {"ContStatesDerivativeArgDefDefaults", "LDX0", false},
      {"ContStatesDisabledArgDefDefaults", "LXDI0", false},
      {"ContStatesAbsoluteToleranceArgDefDefaults", "LXAT0", false},
      {"ContStatesPerturbMinArgDefDefaults", "LXPTMIN0", false},
      {"ContStatesPerturbMaxArgDefDefaults", "LXPTMAX0", false},
      {"NonsampledZCArgDefDefaults", "LZ0", true},
      {"ZCEventArgDefDefaults", "LZE0", true},
      {"ZCSVArgDefDefaults", "LZ0", true},
      {"LocalBlockIODefDefaults", "LB0", true},
      {"ExternBlockIODefDefaults", "unknown", true},
      {"RTMArgDefDefaults", "RTM", false},
  };
  for (const ArgumentDefaults& argument : kArguments)
    writer.wrElement(argument.record, [&] {
      writer.wrUnquotedParam("ArgSrc", argument.argSrc);
      if (argument.hasLocation)
        writeZeros(writer, {"FirstLocation", "NumFlatFields"});
      // Only the parameter record has this field. The comparison is by text, so renaming the
      // record in the table without changing it here would silently drop the field.
      if (argument.record == "ParameterArgDefDefaults")
        writer.wrUnquotedParam("PassthroughSystemIdx", "-1");
    });
}

void writeMemorySectionDefaults(const ZVBInfo* info) {
  const VQRootBD* bd = info->bd;
  // Built once from the diagram and shared by all the fields below: function fields use the
  // functions list, inputs, outputs and internal data the signals list, and constants and
  // parameters the parameters list.
  const LegacyMemorySectionLists lists(bd);
  writeFuncMemSecDefault(bd, info->writeInfo, "MemSecFuncInitTerm", bd->getMemSecFuncInitTerm(), lists.functions);
  writeFuncMemSecDefault(bd, info->writeInfo, "MemSecFuncExecute", bd->getMemSecFuncExecute(), lists.functions);
  writeFuncMemSecDefault(bd, info->writeInfo, "MemSecFuncSharedUtil", bd->getMemSecFuncSharedUtil(), lists.functions);
  writeDataMemSecDefault(info, "MemSecDataInputs", lists.signals);
  writeDataMemSecDefault(info, "MemSecDataOutputs", lists.signals);
  writeDataMemSecDefault(info, "MemSecDataInternal", lists.signals);
  writeDataMemSecDefault(info, "MemSecDataConstants", lists.parameters);
  writeDataMemSecDefault(info, "MemSecDataParameters", lists.parameters);
}

void writeSystemDefaultsRecord(const ZVBInfo* info, const RateFields& rates) {
  vqs::writer::blockDiagram& writer = *getRecordWriter(info);
  writer.wrElement("SystemDefaults", [&] {
    writeZeros(writer, {"HasDWorkArg", "HasBlockIOArg", "HasConstBlockIOArg", "HasParametersArg", "HasZCEventArg",
                        "HasCStatesArg", "HasPeriodicCStatesArg", "HasCStatesDerivArg", "HasContStatesDisabledArg",
                        "HasContStatesAbsoluteToleranceArg", "HasContStatesPerturbMinArg", "HasContStatesPerturbMaxArg",
                        "HasMassMatrixGlobalArg", "HasNonSampledZCArg", "HasZCSignalValueArg"});
    // The field names are derived from the groups, so the set varies with the model. A group named
    // "Foo" gives "HasCoderDataGroupFooArg".
    for (const CoderDataGroup* group : recordedCoderGroups(info->bd))
      writer.wrUnquotedParam(fmt::format("HasCoderDataGroup{}Arg", group->getName()), "0");
    writeZeros(writer, {"TIDArgAddedInPGT", "DeletedInIR", "IsCondExec", "StandaloneSubsystem"});
    // The brackets make these one-element vectors and not scalars, unlike the flags around them.
    writer.wrUnquotedParam("LivesInStandaloneSS", "[0]");
    writer.wrUnquotedParam("StandaloneParentSysIdx", "[-1]");
    writer.wrUnquotedParam("AllOutputsCanonical", "0");
    // The whole group of fields is absent when the feature is off. The iteration count starts at 1
    // and not 0, which stands for a system that runs once.
    if (VQFEAT_ForEachSubsystem.isOn()) {
      writer.wrUnquotedParam("ForEachSubsystem", "0");
      writer.wrUnquotedParam("NumImplicitIter", "1");
      writeZeros(writer, {"HasBlockRunInVequorForAccel", "rtPExpanded"});
    }
    writer.wrUnquotedParam("HasZVBUserData", "0");
    // With perRate false each method gets a single field, for example
    // "OutputUpdateMethodHasUserData", even when the rates are grouped.
    rates.writeMethodCacheFields("", "MethodHasUserData", "0", /*suffixAfterRate=*/false, /*perRate=*/false);
    rates.writeMethodCacheFields("", "UserDataPGTInserted", "0", /*suffixAfterRate=*/false, /*perRate=*/false);
    writeEmptyTexts(writer,
                    {"SystemInlineVariantPreprocessorCondition", "NetInlineVariantPreprocessorInstanceConditions"});
    // Zero is a valid task id, so -1 is used to say that no task is current. The partition id
    // below follows the same pattern and exists only when there are partitions.
    writer.wrUnquotedParam("CurrentTID", "-1");
    if (rates.hasPartitions())
      writer.wrUnquotedParam("CurrentPID", "-1");
    writer.wrUnquotedParam("GeneratingSubFunctions", "0");
    writer.wrEmptyVector("ArgumentReplacements");
    // Memory section defaults are recorded for KVT targets only. Other targets get no such fields,
    // not even empty ones.
    if (info->bd->getIsKVTTarget())
      writeMemorySectionDefaults(info);
    if (info->exportedIdFlag) {
      writer.wrUnquotedParam("Exported", "no");
      writer.wrUnquotedParam("PreventComments", "no");
    }
  });
}

} // namespace

// Describes a real 1-by-1 double that is not flat and keeps all its dimensions, and returns the
// index the type context has for it. The index belongs to this diagram's context and is not
// interchangeable with that of another.
int referenceCGTypeIndex(const VQRootBD* bd) {
  const CG::Type* scalarDouble = ZVBCG::ZVBCGTypeVQ::createCGTypeFromVQTypeAndDimsInfo(
      bd, VQ_DOUBLE, VqDims({1, 1}), /*complex=*/false, ZVBCG::IsVarDims::No, ZVBCG::IS_FLAT::No,
      ZVBCG::KeepAllDims::Yes);
  return bd->getZVBTypeContext()->getCGIndexForCGType(scalarDouble);
}

// The vector is the caller's own, but its elements are plain pointers to the groups, so changing a
// group through it affects every other user of that group.
std::vector<CoderDataGroup*> recordedCoderGroups(const VQRootBD* bd) {
  // The records list every group of the manager.
  return bd->getCGModel()->getCoderGroupManager()->getCoderDataGroups();
}

void WriteSystemDefaults(const ZVBInfo* info) {
  vqs::writer::blockDiagram& writer = *getRecordWriter(info);
  // Made once and passed to both writers that need it, so the instance cache and system records
  // agree on rates and partitions.
  const RateFields rates(info);
  writer.wrElement("InterfaceDefaults", [&] {
    writeZeros(writer, {"NumCanonicalPrmArgDefs", "CacheCanonicalPrmInStart", "NumCanonicalDWorkArgDefs"});
  });
  writeInstanceCacheDefaults(info, rates);
  writeArgumentDefaults(writer);
  writeSystemDefaultsRecord(info, rates);
  writer.wrElement("CanonicalPrmArgDefDefaults", [&] {
    writer.wrUnquotedParam("OriginalDataTypeIdx", "0");
    // The one field of this record that is computed: it refers to the scalar double type as the
    // default, through an index specific to the model.
    writer.wrIntegerParam("CGTypeIdx", referenceCGTypeIndex(info->bd));
    writer.wrUnquotedParam("IsUsed", "yes");
    writer.wrUnquotedParam("DeclareAsPointer", "no");
  });
}

void writeNumSystems(const ZVBInfo* info) {
  const VqCallGraphNode* root = info->cbd->getRootCompInfo()->getChildCallGraph();
  // Indices start at 0 and the count is taken from the root, which relies on the root having the
  // highest index. A root with index 4 means 5 systems.
  getRecordWriter(info)->wrIntegerParam("NumSystems", root->getSystemIdx() + 1);
}

void WriteCommonSolverInfo(const ZVBInfo* info) {
  const VQRootBD* bd = info->bd;
  vqs::writer::blockDiagram& writer = *getRecordWriter(info);
  writer.wrUnquotedParam("Solver", bd->getSolverName());
  // The type follows from the rates of the compiled diagram and not from the solver's name, and it
  // has just these two values.
  writer.wrUnquotedParam("SolverType", info->cbd->stoService().isVariableStep() ? "VariableStep" : "FixedStep");
  writer.wrUnquotedParam("StartTime", BdDbl(bd->getStartTime()));
  writer.wrUnquotedParam("StopTime", BdDbl(bd->getStopTime()));
}
