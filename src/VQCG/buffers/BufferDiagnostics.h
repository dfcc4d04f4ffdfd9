// Why a subsystem's port cannot get a buffer or its function cannot keep its prototype, and the message for each
// reason.
#pragma once

#include <string>

struct vqsvDiagnosticImpl;

enum class NonReSSFPCErrorKind {
  AlgebraicLoopInBufInsertion = 0,
  AsyncRateTransSig = 1,
  /// Has no message.
  InitResetTermEventRate = 2,
  DisconnectedSignalNotSupported = 3,
  InputSigFeededToMergeBlock = 4,
  NestedLumetraChartFPC = 5,
  VirtualBusDuringBufferInsertion = 6,
  PortHasFunctionCall = 7,
  EnsureVirtualPortEnabled = 8,
  VariantChoiceWithDefaultCondition = 9,
  OutputUpdateNotCombined = 10,
  SubsysWithConstSampleTime = 11,
  SubsysWithResetEvent = 12,
  MultiTaskSystem = 13,
  ConstantSampleTimeSignalNotSupported = 14,
  InputsConnectedToNoArgumentFunction = 15,
  VirtualBusSignalNotSupported = 16,
  VariableSizeSignalNotSupported = 17,
  MessageModeOnPort = 18,
  OutputsConnectedToNoArgumentFunction = 19,
  FPCChangedToBeReusableForMultiInstanceCode = 20,
  FPCChangedToBeReusableInsideServer = 21,
  FPCChangedToBeReusable = 22,
  MultiRateInput = 23,
  MultiRateOutput = 24,
};

/// Each factory answers null for a kind that is not its own.
struct SubsysBufInsertDiagFactory {
  /// Null too unless the subsystem has to match its graphical interface: any other simply goes without the buffer.
  [[nodiscard]] vqsvDiagnosticImpl* createDiagnostic(NonReSSFPCErrorKind kind, std::string subsystemPath,
                                                     std::string blockPath, bool matchesGraphicalInterface) const;
};

struct SubsystemFPCDiagFactory {
  /// The subsystem's path, then as many others as the kind's message takes.
  [[nodiscard]] vqsvDiagnosticImpl* createDiagnostic(NonReSSFPCErrorKind kind, std::string subsystemPath,
                                                     std::string secondPath, std::string thirdPath) const;
};
