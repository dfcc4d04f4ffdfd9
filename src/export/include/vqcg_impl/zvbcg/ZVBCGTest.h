// What writers of generated code ask about one block, port, system or parameter of a compiled model.
#pragma once

#include "engine/Fwd.h"
#include "engine/blocks/IRFacts.h"

#include <vector>

class bdCompInfo;
class vqParam;

namespace CG {
class Type;
}

namespace VqFcnCallMgr {
class VqCallGraphNode;
}

/// The IR builds the block's code.
bool gcb_InNetListAndIR(const VQBlock* block);
/// The IR builds the block's code, or calls its template function.
bool gcb_InNetListAndIRInterface(const VQBlock* block);
/// False for an output without a buffer.
bool gcb_OutputIsGlobal(const VQBlock* block, int port);
bool gcb_OutputIsGlobalAndMotifiable(const VQBlock* block, int port);

namespace ZVBCGTest {

// Blocks.
VQRootBD* getBlockDiagram(const VQBlock* block);
bool isPGTBlockFcnRemovedInIR(const VQBlock* block);
bool hasKeepZVBRecordTag(const VQBlock* block);
/// A Constant block whose output is folded into the expressions that read it.
bool hasConstantOutputExpression(const VQBlock* block);
/// The block's record stays in the record file although the IR may build its code.
bool bKeepZVBBlockRecord(const VQBlock* block);
bool SubSysCallersNotInNetlist(const VQBlock* subsystem);
/// Without `throughIR`, a system that is not in the net list ends the search.
bool blockCodeIsInUpdate(const VQBlock* block, bool throughIR);
bool bOutputAndUpdateCombined(const VqFcnCallMgr::VqCallGraphNode* node);
/// True for null, which stands for the model.
bool getSubsystemGeneratesCode(const VQBlock* subsystem);
bool getBlockGeneratesCode(const VQBlock* block);
bool hasExternalWriters(const VQBlock* block);
bool memoryLayoutBlockWrittenUnconditionally(const VQBlock* block);
bool isVarRemovedInIR(const ZVBCG::ZVBContext* ctx, const CG::Var* var);

// Ports. Those that take an input also take an Inport block, for which they look at its output.
CG::Type* getInputPortCGType(const VQBlock* block, int port);
bool getInputPortAcceptExpr(const VQBlock* block, int port);
bool isVirtualInputPort(const VQBlock* block, int port);
bool isVirtualOutputPort(const VQBlock* block, int port);
bool isCanonicalOutputPort(const VQBlock* block, int port);
bool isSrcBlkExtern(const VQBlock* block, const VqeActSrc* source);
ExtInPortType getInPortExtern(const VQBlock* block, int port);
void setInPortExtern(const VQBlock* block, int port, ExtInPortType type);
ExtOutPortType getOutPortExtern(const VQBlock* block, int port);
void setOutPortExtern(const VQBlock* block, int port, ExtOutPortType type);
/// Whether code outside the IR's reach needs the output.
ExtOutPortType isOutPortExtern(const VQBlock* block, int port);
/// Whether an input needs its source in a global variable.
bool bNeedsToBeGlobal(const VQBlock* block, int port, bool producerInUpdate);
bool blockDestsAreSameOrChildCompInfo(const VQBlock* block, int port);
/// -1 for an output without a buffer.
int getZVBBlockIOBufferIndex(const VQBlock* block, int port);

struct SourceOutput {
  /// The input's first source, whether or not its variable can be shared; null and -1 when it was not looked at.
  const VQBlock* block = nullptr;
  int port = -1;
  bool isShared = false;

  explicit operator bool() const { return isShared; }
};
/// Whether an input could read the variable of its source as it is, and whether it does.
SourceOutput bGetReusableBlockOutputVar(const VQBlock* block, int port);
SourceOutput bUseBlockOutputVar(const VQBlock* block, int port);

// Work vectors and zero crossings.
/// The work vector of `owner` reaches the function that holds `block` as an argument.
bool isPhysicalDWorkPassedIn(const VQBlock* block, const VQBlock* owner, int dwork);
/// That argument, or null.
CG::Var* sharedDWorkArgVar(const VQBlock* block, const VQBlock* owner, int dwork);
bool isBFcnWrapperDSM(const VQBlock* block, int dwork);
bool hasContZcSignals(const VQCompBD* cbd);
int getNumberOfContZcSignals(const VQBlock* block);
int getNumberOfZcEvents(const VQBlock* block);

// Variable-size signals.
bool getInputPortIsVarDims(const VQBlock* block, int port);
bool getInputPortIsBusWithVarDimsElement(const VQBlock* block, int port);
/// The variable that holds the current sizes; null for a signal that has none.
CG::Var* getDimSizeVarForInput(const VQBlock* block, int port);
CG::Var* getDimSizeVarForOutput(const VQBlock* block, int port);
bool hasCanInputVarDims(const VqFcnCallMgr::VqCallGraphNode* node, int index, bool early);
bool hasCanOutputVarDims(const VqFcnCallMgr::VqCallGraphNode* node, int index, bool early);
int getCanInputVarDimsCanDWorkIdx(const VqFcnCallMgr::VqCallGraphNode* node, int index);
int getCanOutputVarDimsCanDWorkIdx(const VqFcnCallMgr::VqCallGraphNode* node, int index);

// Parameters.
int getNumberOfParams(const VQBlock* block);
/// Through aliases; `double` for a parameter without a type.
DTypeId getPrmDataTypeId(const vqParam* parameter, const VQRootBD* root);
bool isBFcnTunablePrm(const vqParam* parameter, const VQCompBD* cbd);
bool getEnablePrmPortOn(const VQBlock* block);
bool getResetPrmPortOn(const VQBlock* block);
bool getControlPrmPortOn(const VQBlock* block);

// Function prototypes.
bool getRootOutputReturnedByValue(const VQCompBD* cbd, int index);
bool isRootOutputFcnFPCConfigured(const VQCompBD* cbd);
bool getRootOutputConditionallyComputed(const VQCompBD* cbd, int index, bool useTopSubsystem);
bool getRootOutputReturnedByValueConditionallyComputed(const VQCompBD* cbd, int index, bool useTopSubsystem);
bool isModelRefFcnProtoCtrlActive(const VQCompBD* cbd);
/// The canonical output that the system's function returns by value, or -1.
int getSubsystemReturnArgIdx(const bdCompInfo* system);

// Start code and execution order.
bool needsToRunInStart(const VQBlock* block);
bool needsToRunInStartPLC(const VQBlock* block);
bool IsDeadCodePLC(const VQBlock* block);
bool suppressOutputUpdateByAlgorithmDescriptor(const VQBlock* block);

struct StartCodePlacement {
  bool genDeadCode = false;
  bool outputInStart = false;
  bool startOnly = false;
  bool operator==(const StartCodePlacement&) const = default;
};
/// Where the output code of a block that is constant over the run goes.
StartCodePlacement getGenDeadCodeAndOutputInStart(const VQBlock* block);

/// The tasks in which an input or output of the block is read or written.
std::vector<int> getBlockTasks(const VQBlock* block, int port, bool isOutput);
/// 1 when the output of `source` is written before the input of `destination` is read, 0 when after, else -1.
int vqcgGetRelativeExecutionOrder(const VQBlock* source, int sourcePort, const VQBlock* destination,
                                  int destinationPort);

// Settings. One whose text is not a number throws the standard conversion error.
bool needRTModel(const VQRootBD* root);
bool preCodeGenPGTExecEnabled(const VQRootBD* root);
bool retainObsoletedZVBFileRecords(const VQRootBD* root);

} // namespace ZVBCGTest
