// The aggregate parameter table: every parameter whose value the generated code stores, in the order of its storage.
#pragma once

#include "engine/parameters/vqParam.h"
#include "support/Facts.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

enum AggTableSection {
  /// The model's parameter structure.
  AGG_TBL_SEC_TUNABLE = 0,
  /// Constants that no static initializer can express.
  AGG_TBL_SEC_CONST_WITH_INIT = 1,
  AGG_TBL_SEC_CONST = 2,
  AGG_TBL_SEC_EXPORTED_GLOBAL = 3,
  AGG_TBL_SEC_IMPORTED_EXTERN = 4,
  AGG_TBL_SEC_IMPORTED_EXTERN_POINTER = 5,
  AGG_TBL_SEC_CUSTOM = 6,
  AGG_TBL_SEC_MDLREF_GLOBAL = 7,
  AGG_TBL_SEC_INVALID = 8,
};

struct vqAggParamTableEl {
  /// The block of the first reference; null without one.
  const VQBlock* firstBlock() const { return bRefList.empty() ? nullptr : bRefList.front().block; }
  bool firstRefIs(vqParamRefNode::Kind kind) const { return !bRefList.empty() && bRefList.front().kind == kind; }

  /// The identifier of a shared constant; empty for any other element. A table holds an element for every
  /// parameter of a large model, and few of them are shared constants: so the identifier is kept aside once set.
  const std::string& sharedConstantIdentifier() const {
    static const std::string none;
    return sharedConstantIdentifier_.get(none);
  }
  void setSharedConstantIdentifier(std::string identifier) { sharedConstantIdentifier_.set(std::move(identifier)); }

  /// The position in the arranged table.
  int index = -1;
  AggTableSection section = AGG_TBL_SEC_INVALID;
  vqParam* paramLink = nullptr;
  /// Empty only for a run-time parameter that maps to interfaced variables.
  vqParamRefList bRefList;
  std::string identifier;

  VqFcnCallMgr::VqCallGraphNode* commonParentCGNode = nullptr;
  /// The node whose parameter structure holds the element.
  VqFcnCallMgr::VqCallGraphNode* ownerCGNode = nullptr;

  struct {
    int dtTransIdx = 0;
    /// In elements from the start of the transition.
    int dtTransElOffset = -1;
    /// The host can download the parameter.
    bool isMapped = false;
  } extMode;

  /// Both in bytes.
  int alignment = 0;
  int padAfter = 0;

  /// All references lie directly under `commonParentCGNode`.
  bool refsShareGraphicalParent = false;
  bool refByNonInlinedBFcn = false;
  bool isSynthesized = false;
  bool isMdlRefGlobal = false;
  bool isSharedConstant = false;
  bool isSharedConstantOnDisk = false;
  bool isRLSConstant = false;

private:
  vq::SparseFact<std::string> sharedConstantIdentifier_;
};

/// A run of contiguous parameters with one data type and complexity.
struct VqDTTransitionRec {
  /// The byte offset of the run in each instance.
  std::vector<int> offsets;
  int nEls = 0;
  vqAggParamTableEl* firstEl = nullptr;
};

class vqAggParamTable {
public:
  vqAggParamTable() = default;
  vqAggParamTable(const vqAggParamTable&) = delete;
  vqAggParamTable& operator=(const vqAggParamTable&) = delete;
  /// Parameters no longer point to the elements afterwards.
  ~vqAggParamTable();

  int numTblEls() const { return vq::count(table); }
  /// Where a section starts in the arranged table, whether or not it has elements.
  int sectionStart(AggTableSection section) const;
  std::span<vqAggParamTableEl> section(AggTableSection section) {
    return std::span(table).subspan(sectionStart(section), sectionNumEls[section]);
  }
  /// Takes over a parameter that code generation made. `onRelease` runs just before it is destroyed.
  void addSynthesizedParameter(std::unique_ptr<vqParam> parameter, std::function<void(const vqParam*)> onRelease);

  /// In the order of creation while parameters are collected, then sorted by section and numbered.
  std::vector<vqAggParamTableEl> table;
  std::array<int, AGG_TBL_SEC_INVALID> sectionNumEls{};
  /// The dimensions that non-inlined B-function blocks read beside their parameters.
  std::vector<std::unique_ptr<vqParam>> sizesParams;
  std::vector<VqDTTransitionRec> dataTypeTransTable;
  int extModeSec0EndOffset = 0;
  int extModeEndOffset = 0;
  /// The virtual subsystems that own parameters in first instances, by path.
  mutable std::unordered_map<std::string, const VQBlock*> firstInstanceVirtualSSBlockHash;

private:
  struct Synthesized {
    std::unique_ptr<vqParam> parameter;
    std::function<void(const vqParam*)> onRelease;
  };
  std::vector<Synthesized> synthesized_;
};
