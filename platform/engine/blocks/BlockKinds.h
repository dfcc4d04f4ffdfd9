// The engine's numberings of blocks, subsystems and their options.
#pragma once

#include "support/Facts.h"

#include <optional>

enum InternalBlockTypeEnum : int {
  VQ_OTHER_BLOCK = 255,
#define VQ_BLOCK_TYPE(enumerator, number, name) enumerator = number,
#include "engine/blocks/BlockTypes.def"
};

InternalBlockTypeEnum blockTypeFromName(std::string_view typeName);
/// Empty for a type that has no name of its own.
std::string_view blockTypeName(InternalBlockTypeEnum type);
/// The number of the type's own dialog parameters, for a type whose blocks number their mask's parameters after them;
/// none for a type whose dialog indices all name its own parameters.
std::optional<int> gdi_num_dialog_params(InternalBlockTypeEnum type);

/// Why the engine made a block that the user did not draw.
enum SynthesizedBlockReason : int {
  VQ_SYNT_BLK_REASON_NONE = 0,
  VQ_SYNT_BLK_REASON_BUS_EXPANSION = 1,
  VQ_SYNT_BLK_REASON_HIDDEN_BUFFER = 2,
  VQ_SYNT_BLK_REASON_COMPROOT = 11,
  VQ_SYNT_BLK_REASON_UNCONNECTED_INPUT = 3,
  VQ_SYNT_BLK_REASON_SUBSYSTEM_OUTPUT = 4,
  /// A subsystem put around drawn blocks. It shows in no path.
  VQ_SYNT_BLK_REASON_WRAPPER = 5,
  VQ_SYNT_BLK_REASON_INLINE_VARIANT = 7,
  VQ_SYNT_BLK_REASON_INSTRUMENTATION_TAP = 8,
  VQ_SYNT_BLK_REASON_LOGGING_BUFFER = 13,
  VQ_SYNT_BLK_REASON_FLUVANE = 46,
  VQ_SYNT_BLK_REASON_LOCAL_QUEUE = 42,
  VQ_SYNT_BLK_REASON_COMPOSITE_PORT = 50,
  VQ_SYNT_BLK_REASON_INSTRUMENTATION = 51,
  VQ_SYNT_BLK_REASON_RESET_FUNCTION = 52,
  VQ_SYNT_BLK_REASON_SUBSYSTEM_BUFFER = 67,
  VQ_SYNT_BLK_REASON_STARTUP_VARIANT = 78,
};

/// What a Signal Conversion block copies.
enum class SigConversion { BusCopy = 0, SignalCopy = 1 };
VQ_ENUM_KEYS(SigConversion, BusCopy, SignalCopy)
/// Whether an optimisation may take such a block out again.
enum class BufferRemoval { Always = 0, Never = 1, WhenUnneeded = 2 };

enum class SubsystemType {
  Root = 1,
  Virtual = 2,
  Atomic = 3,
  Enabled = 4,
  Triggered = 5,
  EnabledAndTriggered = 6,
  FunctionCall = 7,
  Action = 8,
  Iterator = 9,
  /// What a For Each subsystem runs in each iteration.
  ForEachCore = 10,
  Physical = 11,
};
VQ_ENUM_KEYS(SubsystemType, Atomic, Enabled, Triggered, EnabledAndTriggered, FunctionCall, Action, Iterator)

/// The code form that the user asks of a subsystem.
enum UserZVBSysCode : int {
  USER_ZVBSYSCODE_AUTO = 0,
  USER_ZVBSYSCODE_INLINE = 1,
  USER_ZVBSYSCODE_NONREUSED_FCN = 2,
  USER_ZVBSYSCODE_REUSED_FCN = 3,
};

/// Where the name of a subsystem's file, or of its function, comes from.
enum class FileNameOption { Auto = 0, SubsystemName = 1, FunctionName = 2, UserSpecified = 3 };
VQ_ENUM_KEYS(FileNameOption, Auto, SubsystemName, FunctionName, UserSpecified)
enum class FunctionNameOption { Auto = 0, SubsystemName = 1, UserSpecified = 2 };
VQ_ENUM_KEYS(FunctionNameOption, Auto, SubsystemName, UserSpecified)
