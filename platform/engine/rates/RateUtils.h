// Questions about rates, and about the rates of blocks and systems.
#pragma once

#include "engine/rates/CompileService.h"

class bdCompInfo;
class VQBlock;
class VQCompBD;
class VQRootBD;

namespace vqexec::sto::util {

/// The rate that triggers a reference rate; any other rate itself.
const Rate* getReferenceRate(const Rate* rate);
/// Whether the rate is asynchronous, or made of asynchronous rates alone.
bool containsOnlyLegacyAsync(const Rate* rate);
bool isOrHasRateOfType(const Rate* rate, RateKind kind);
bool hasAnyInheritable(const Rate* rate);
/// The fastest periodic rate that `rate` is or holds, or null.
const Rate* findPeriodicDiscreteRate(const Rate* rate);
/// The slowest rate of the model that has a hit whenever one of `rates` has, or null.
const Rate* computeRateGCD(const std::vector<const Rate*>& rates, const reg::Registry& registry);

} // namespace vqexec::sto::util

namespace vqexec::vqstor::util {

/// The task identifier of a rate; that of its trigger for a reference rate.
int getRateIdxForRate(const Rate* rate);
/// The constant or the inherited rate for a negative identifier.
const Rate* getRateFromRateIdx(const sto::reg::Registry& registry, int tid);
const Rate* getBaseRate(const VQCompBD* cbd);

bool isResetEvent(const Rate* rate);
bool isResetWithInitEvent(const Rate* rate);
bool isInitResetTermEvent(const Rate* rate);
bool isUnionRateContainingOnlyRatesBoundToExplicitTasks(const Rate* rate);
/// Whether the block's fastest rate has a hit whenever one of its others has.
bool firstRuntimeRateInBlockIsGCD(const VQBlock* block);

} // namespace vqexec::vqstor::util

namespace vqstor {

/// How the rates on the two sides of a block relate; `None` for a block that is no rate transition.
enum class TransitionType { FastToSlow = 0, SlowToFast = 1, EqualRates = 2, None = 3 };
TransitionType vqGetTransType(const VQBlock* block);

/// The rate at which a block really runs: that of its trigger when it is triggered.
const Rate* BlockGetTrigSigContainerTs(const VQBlock* block);

} // namespace vqstor

namespace vqcomp {

/// Whether the block runs at a rate of the model's rate table, one not triggered, whose task identifier is `tid`.
bool IsConcreteTID(const VQBlock* block, int tid);

} // namespace vqcomp

const vqRootGraphTsTable& gbd_RootSampleTimeTable(const VQRootBD* root);
/// The blocks in and below the system run at one rate at most, constants and events aside.
bool IsSingleRateSystem(const bdCompInfo* system);
/// The periodic rates of the system run in more than one task.
bool IsMultiPeriodicTaskSystem(const bdCompInfo* system);
