// The enumerations of the persistent model.
#pragma once

namespace CGModelMF0 {

/// The storage that holds a signal.
enum class SignalTypeEnum {
  EXTERNAL_INPUT_SIGNAL = 0,
  EXTERNAL_OUTPUT_SIGNAL = 1,
  /// No storage: a Ground block, a block without code, or an output without a buffer.
  GROUND_SIGNAL = 2,
  FUNCTION_CALL_SIGNAL = 3,
  CONTINUOUS_STATE_SIGNAL = 4,
  DWORK_SIGNAL = 5,
  /// A block output in a storage class that is scoped to a function.
  FUNCTION_SCOPED_SIGNAL = 6,
  CONSTANT_BLOCK_OUTPUT_SIGNAL = 7,
  EXTERNAL_BLOCK_OUTPUT_SIGNAL = 8,
  GLOBAL_BLOCK_OUTPUT_SIGNAL = 9,
  LOCAL_BLOCK_OUTPUT_SIGNAL = 10,
  CANONICAL_INPUT_SIGNAL = 11,
  CANONICAL_OUTPUT_SIGNAL = 12,
  UNUSED_MESSAGE_SIGNAL = 13,
  /// Not determined.
  INVALID_SIGNAL = 14,
};

enum class BlockIndexMode { Unset = 0, ZeroBased = 1, OneBased = 2 };

enum class CompiledSystemFcnEnum { Inlined = 0, Function = 1, ReusableFunction = 2, Unknown = 99 };

enum class PGTBlockInlineOption { InliningUnset = 0, NeverInline = 1, InlineUsingCompiler = 2 };

} // namespace CGModelMF0
