// Replaces whole blocks by the hand-written implementations that a code replacement library has for them.
#pragma once

#include "engine/Fwd.h"
#include "ir/CodeReplacement.h"

class VqVariable;
struct VQPrmDesc;

class CRLReplacementMgr {
public:
  /// Replaces the blocks of `graph` and of the single-rate subsystems in it; by default of the whole model.
  [[nodiscard]] static vqsvDiagnosticImpl* vqeReplaceBuiltinBlock(const VQCompBD* cbd, const vqGraph* graph = nullptr,
                                                                  CG::BlockTflFacade* facade = nullptr);
  /// Gives each replaced block the index of its replacement.
  static void configureBlockIndex(const VQCompBD* cbd, const vqGraph* graph = nullptr);

  /// The best entry for the block and the next best; none when its key or its parameters and ports match none.
  static CG::TflMatch vqeDoCrlBlockLookUp(const VQBlock* block, CG::BlockTflFacade* facade);
  /// Checks that each type name of the entry means one type in the library, the model and the data dictionary.
  [[nodiscard]] static vqsvDiagnosticImpl* validateDataTypes(const VQRootBD* root, CG::BlockTflFacade* facade,
                                                             const ZVB_CORE::TflEntry* entry);
  /// `pairs` maps an input to the output that overwrites it.
  [[nodiscard]] static vqsvDiagnosticImpl* checkInPlaceCompatibility(const VQBlock* block,
                                                                     const std::map<int, int>& pairs);
  static bool validTypesForInPlaceUsage(const CG::Type* input, const CG::Type* output);
  /// Puts `crlBlk`, a block of the same graph without ports, in the place of `oldBlk`, which leaves the graph; or
  /// hands on the compiled model's refusal, with both left as they were.
  [[nodiscard]] static vqsvDiagnosticImpl* vqeSwapBlocks(VQBlock* oldBlk, VQBlock* crlBlk);

  static CG::BlockTflFacade* getOrCreateTflFacadeForBlockReplacement(const VQRootBD* root);
  static void attachTflFacadeForBlockReplacementIfNecessary(CG::Ctx& ctx, const ZVB_CORE::TflControl* control);
  static std::vector<std::string> getImplArgNames(const CG::Ctx* ctx, const ZVB_CORE::TflEntry* implementation);
  /// Adds the arguments that `arguments` does not have yet.
  static void getImplArgsInfo(const CG::Ctx* ctx, const ZVB_CORE::TflEntry* implementation,
                              ZVB_CORE::TflArguments& arguments);

  /// Both add the parameters whose names are not there yet.
  static void getBlkDialogProperties(const VQBlock* block, CG::TflBlockProperties& properties);
  static void getBlkMaskProperties(const VQBlock* block, CG::TflBlockProperties& properties);
  /// What the library compares a parameter with: the evaluated value of an expression where some workspace has one,
  /// else its text; the text of a choice; a check box as "on" or "off" with `booleanAsText`, else as 1 or 0. Null for
  /// an entry that is neither a dialog nor a mask parameter.
  static krArrayPtr getDialogValue(const VQBlock* block, const VQPrmDesc* descriptor, bool booleanAsText);

  /// Tries the model workspace, the data dictionary and then the masks around the block. Throws when none can
  /// evaluate the expression.
  static krArrayPtr evaluateInOtherWorkspaces(const VQBlock* block, const std::string& expression);
  /// Null when the block is under no mask; throws when none of its masks can evaluate the expression.
  static krArrayPtr evaluateInMaskWorkspace(const VQBlock* block, const std::string& expression);
  /// The variable of the nearest mask that has one of that name, or null.
  static krArrayPtr searchInMaskWorkspace(const VQBlock* block, const std::string& name);
  static krArrayPtr resolveVqVar(const VqVariable* variable);
};
