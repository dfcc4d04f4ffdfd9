// Decides which ports of a subsystem need a hidden buffer, and where one may be inserted.
#pragma once

#include "VQCG/buffers/BufferDiagnostics.h"
#include "VQCG/buffers/SharedSources.h"
#include "engine/connectivity/Regions.h"
#include "engine/rates/Rate.h"

#include <unordered_map>

namespace VQCG {

struct BufferVerdict {
  bool isValid = false;
  /// The port carries a bus, so its buffer must copy one.
  bool isBusBuffer = false;
};

/// Serves one pass over one subsystem. A check answers whether it passed; one that fails sets `diag`, which stays null
/// unless the subsystem has to match its graphical interface.
class SubsysBufInsertAnalysis {
public:
  virtual ~SubsysBufInsertAnalysis() = default;

  // In front of a subsystem's input.
  bool needToInsertBufferAtInput(const VQBlock* block, int port) const;
  BufferVerdict validateInsertBufferAtInput(int port, const SubsystemBlock* subsystem, vqsvDiagnosticImpl*& diag) const;
  bool validateInputSideForAlgebraicLoops(const SubsystemBlock* subsystem, int port, vqsvDiagnosticImpl*& diag) const;
  bool validateMultiRateInput(const SubsystemBlock* subsystem, int port, vqsvDiagnosticImpl*& diag) const;
  bool validateInputSideForMergeBlk(const VQBlock* inport, const SubsystemBlock* subsystem,
                                    vqsvDiagnosticImpl*& diag) const;
  bool validateInputSrcIsNotAsyncRateBlk(const SubsystemBlock* subsystem, int port, vqsvDiagnosticImpl*& diag) const;
  BufferVerdict validateInputSideForHomogeneousVirtualBus(const SubsystemBlock* subsystem, int port,
                                                          vqsvDiagnosticImpl*& diag) const;

  // Inside a subsystem, in front of an Outport block.
  bool needToInsertBufferAtSSOPort(const VQBlock* outport) const;
  virtual bool checkBufRequirement(const VQBlock* outport) const;
  bool needBufAtNonReuseSSFPCOutputs(const VQBlock* outport, bool matchesGraphicalInterface) const;
  bool validateInsertBufferAtSSOPort(const VQBlock* outport, const SubsystemBlock* subsystem,
                                     vqsvDiagnosticImpl*& diag) const;
  bool validateOutputSrcHasNoFuncCall(const VQBlock* outport, const SubsystemBlock* subsystem,
                                      vqsvDiagnosticImpl*& diag) const;
  bool isSubsystemWithClassicInitMode(const VQBlock* outport, const SubsystemBlock* subsystem,
                                      vqsvDiagnosticImpl*& diag) const;

  // Behind the output of a reusable subsystem.
  BufferVerdict validateInsertBufferAtOutputForReuseSS(const SubsystemBlock* subsystem, int port) const;
  bool hasConnectionConstantSampleTime(const SubsystemBlock* subsystem, int port) const;
  bool areAllSrcsGrounded(const VQBlock* outport) const;
  bool ValidateOutputSideForAlgebraicLoops(const SubsystemBlock* subsystem, int port) const;
  BufferVerdict ValidateOutputSideForHomogeneousVirtualBus(const SubsystemBlock* subsystem, int port) const;
  bool validateMultiRateOutput(const SubsystemBlock* subsystem, int port, vqsvDiagnosticImpl*& diag) const;

  bool sigContainFcnCall(const VQBlock* block, int outputPort) const;
  bool blockHasFcnSigOutput(const VQBlock* block) const;
  /// Whether one of the sources is only a part of its port.
  static bool isBufReqForDemuxOrSelectorBlks(VqeActSrcs sources);
  /// A buffer now feeds that input, so its old source no longer reaches the block there.
  void noteBufferAtInput(const VQBlock* block, int port);

private:
  /// Sets `diag` and answers false. `block` is null for a failure of the subsystem as a whole.
  bool fail(NonReSSFPCErrorKind kind, const SubsystemBlock* subsystem, const VQBlock* block,
            vqsvDiagnosticImpl*& diag) const;
  static bool feedsBusBuilder(const VQBlock* block, int outputPort);
  static bool isNestedChart(const SubsystemBlock* subsystem);
  static BufferVerdict acceptBus(const vqPort& port);
  /// Whether the signal at the input also feeds another input of the block.
  bool feedsAnotherInput(const VQBlock* block, int port) const;

  SubsysBufInsertDiagFactory diagFactory_;
  // Answers per block, kept for the pass: the analysis asks them for every port.
  mutable std::unordered_map<const VQBlock*, bool> hasFcnSigOutput_;
  mutable std::unordered_map<const VQBlock*, InputsSharingASource> sharedSources_;
};

/// The rate of the block as a whole, or else that of the signal at its only port.
const Rate* getRateOfPortBlock(const VQBlock* portBlock);

} // namespace VQCG
