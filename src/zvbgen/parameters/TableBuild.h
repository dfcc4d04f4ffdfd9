// The stages in which the aggregate parameter table is built. Each throws what refuses the model.
#pragma once

#include "engine/blocks/VQBlock.h"
#include "engine/parameters/AggParamTable.h"

class VqGenCodeStructPadder;

/// Installs a new table and fills it, pooling equal values.
void vqBuildAggParamTable(VQCompBD* cbd);

/// Refuses the first parameter whose type cannot be stored, or else all whose alignments conflict.
void checkParameterDataTypes(const VQCompBD* cbd, const vqAggParamTable& table);
/// Claims the names of the workspace parameters that other code can see.
void ErrorOutOnClashingZVBIds(const VQCompBD* cbd, const vqAggParamTable& table);
void checkBfcnParameterStorage(const VQCompBD* cbd, const vqAggParamTable& table);
void warnOfIgnoredTunability(const VQCompBD* cbd);

/// Adds an element for the data behind each pointer field of a structure parameter.
void synthesizePointerParameters(VQCompBD* cbd, vqAggParamTable& table);

void assignCommonParent(vqAggParamTableEl& element);
void assignOwnerNodes(const VQCompBD* cbd, vqAggParamTable& table);
/// Orders the elements by section, owning system, storage, name and first use.
void sortAggTblEls(std::vector<vqAggParamTableEl>& elements);

/// Puts the dimensions in front of each parameter that a non-reusable B-function reads.
void insertBfcnSizesParams(const VQCompBD* cbd, vqAggParamTable& table);
/// A B-function block that is not inlined and cannot take part in code reuse.
bool isNonReusableBFunction(const VQCompBD* cbd, const VQBlock* block);
bool isNonReusableBFunctionRef(const VQCompBD* cbd, const vqParamRefNode& reference);

void padSection(std::span<vqAggParamTableEl> section, const VqGenCodeStructPadder& padder);

/// The width as the 32-bit layout counts it.
int narrowWidth(const vqParam* prm);
/// The bytes of `count` values of a type.
std::int64_t bytesOfValues(const vqParam* prm, DTypeId type, std::int64_t count);
