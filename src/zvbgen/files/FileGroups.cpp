// The files of the systems that did not ask for one: each takes its caller's, or one of its own when its callers
// or copies disagree. Then the systems of each file become a file-name node with its dependencies, and a cycle
// among the files is refused.
#include "cgmodel/packaging/FileNameNode.h"
#include "cgmodel/packaging/FilePackagingManager.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/blocks/families/ModelRefBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/functions/FunctionCatalog.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/CallGraphNode.h"
#include "engine/systems/ForEach.h"
#include "engine/systems/bdCompInfo.h"
#include "engine/systems/zvbCompInfo.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/modules/Module.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/Strings.h"
#include "symbolic/VariantCodegenMgr.h"
#include "zvbgen/files/FileNameSteps.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace {

using namespace zvbfiles;

/// The index of a file-name node that the cycle check has finished.
constexpr int kFinished = 2147483647;

bool isRemoved(const VqCallGraphNode* node) {
  return node->getSubsystemBlock() && SysRemovedByEngin(node->getSubsystemBlock());
}

bool hasBothNames(const bdCompInfo& system) {
  return !headerName(system).empty() && !sourceName(system).empty();
}

/// Names the systems that the first phase left without a file, from the root down through the call graph.
class FilePropagation {
public:
  explicit FilePropagation(VQCompBD* cbd) : cbd_(cbd), root_(cbd->getRootBD()) {}

  vqsvDiagnosticImpl* run() {
    for (VqCallGraphNode* child : cbd_->getCallGraph()->getRootNode()->getChildren())
      queue(child);
    // Each pass through the queue must settle something, or it never ends. Only a system that waits in the queue
    // can come round again; one that waits for a caller leaves the queue until that caller takes it up.
    int unsettledInARow = 0;
    while (!queue_.empty()) {
      VqCallGraphNode* system = queue_.front();
      queue_.pop_front();
      queued_.erase(system);
      const Outcome outcome = take(system);
      if (outcome.diagnostic)
        return outcome.diagnostic;
      unsettledInARow = outcome.isWaiting ? unsettledInARow + outcome.isRequeued : 0;
      VQ_ASSERT_MSG(unsettledInARow <= static_cast<int>(queue_.size()) + 1,
                    "the copies of a reused function can never all be named");
    }
    return nullptr;
  }

private:
  struct Outcome {
    vqsvDiagnosticImpl* diagnostic = nullptr;
    /// Nothing changed: the system waits for others.
    bool isWaiting = false;
    /// The copy rules have queued the system again; what it calls waits until its copies have settled their file.
    bool isRequeued = false;
  };

  void queue(VqCallGraphNode* node) {
    if (isRemoved(node) || !queued_.insert(node).second)
      return;
    queue_.push_back(node);
  }

  bool copyRulesApply(const VqCallGraphNode* node) const {
    const SubsystemBlock* block = node->getSubsystemBlock();
    if (!block || node->getNumCopies() < 2)
      return false;
    const UserZVBSysCode option = block->getUserZVBSystemCodeOpt();
    return (BlockIsLumetra(block) && node->isReusedFcn() && option != USER_ZVBSYSCODE_REUSED_FCN) ||
           option == USER_ZVBSYSCODE_AUTO ||
           (option == USER_ZVBSYSCODE_REUSED_FCN && block->getZVBFileNameOpts() == FileNameOption::Auto);
  }

  /// A copy that the engine removed, or that the copy rules leave alone, is never named here.
  bool canBeNamed(const VqCallGraphNode* copy) const { return !isRemoved(copy) && copyRulesApply(copy); }

  Outcome take(VqCallGraphNode* node) {
    Outcome outcome = copyRulesApply(node) ? applyCopyRules(node) : Outcome();
    if (!outcome.diagnostic && !outcome.isWaiting && !outcome.isRequeued)
      outcome = applyCallerRules(node);
    if (!outcome.diagnostic && hasBothNames(*node->getCompInfo()))
      wakeSystemsWaitingFor(node);
    return outcome;
  }

  /// A system called from several places need not be a child of its callers, so the callers take it up again.
  void wakeSystemsWaitingFor(const VqCallGraphNode* caller) {
    if (auto waiting = waitingFor_.extract(caller))
      for (VqCallGraphNode* system : waiting.mapped())
        queue(system);
  }

  /// Of the copies of one reused function: how many can still be named, and whether their file has been settled.
  struct CopyGroup {
    std::size_t numUnnamed = 0;
    bool isSettled = false;
  };

  /// Every copy of a large model's reused function comes here, so the group keeps count rather than looking at all.
  CopyGroup& groupOf(const VqCallGraphNode* node) {
    const auto [entry, isNew] = copyGroups_.try_emplace(node->getFirstInstance());
    if (isNew)
      for (const VqCallGraphNode* copy : node->getFirstInstance()->getAllInstances())
        entry->second.numUnnamed += canBeNamed(copy) && !named_.contains(copy);
    return entry->second;
  }

  Outcome applyCopyRules(VqCallGraphNode* node) {
    CopyGroup& group = groupOf(node);
    bool changed = false;
    if (!named_.contains(node)) {
      VqCallGraphNode* mainCaller = node->getCallers().front();
      const bdCompInfo& caller = *mainCaller->getCompInfo();
      // A copy called from elsewhere than its parent may come before its main caller; that caller takes it up again.
      if (!hasBothNames(caller)) {
        waitingFor_[mainCaller].push_back(node);
        return {.isWaiting = true};
      }
      setBothNames(*node->getCompInfo(), headerName(caller), sourceName(caller));
      named_.insert(node);
      group.numUnnamed -= canBeNamed(node);
      changed = true;
    }

    if (group.numUnnamed > 0) {
      queue(node);
      return {.isWaiting = !changed, .isRequeued = true};
    }
    // Once the copies share a file, they keep it.
    if (std::exchange(group.isSettled, true))
      return {};

    const std::vector<VqCallGraphNode*> copies = node->getFirstInstance()->getAllInstances();
    const bdCompInfo& first = *copies.front()->getCompInfo();
    const bool shareOneFile = std::ranges::all_of(copies, [&](const VqCallGraphNode* copy) {
      VQ_ASSERT_MSG(hasBothNames(*copy->getCompInfo()), "a copy of a reused function has no file name");
      return headerName(*copy->getCompInfo()) == headerName(first);
    });
    if (shareOneFile)
      return {};

    // The copies sit in different files, so the function gets one of its own.
    const std::string index = std::to_string(node->getSystemIdx());
    if (headerName(first).empty() || sourceName(first).empty())
      return {.diagnostic = vqsvCreateOutOfMemoryDiagnostic()};
    const std::string header = "rt_sys_" + headerName(first) + "_" + index;
    const std::string source = "rt_sys_" + sourceName(first) + "_" + index;
    for (VqCallGraphNode* copy : copies)
      setBothNames(*copy->getCompInfo(), header, source);
    return {};
  }

  /// The position of the first caller without a file, which only moves forward.
  bool callersAreNamed(const VqCallGraphNode* node) {
    const std::vector<VqCallGraphNode*>& callers = node->getCallers();
    std::size_t& next = firstUnnamedCaller_[node];
    while (next < callers.size() && hasBothNames(*callers[next]->getCompInfo()))
      ++next;
    return next == callers.size();
  }

  Outcome applyCallerRules(VqCallGraphNode* node) {
    const std::vector<VqCallGraphNode*>& callers = node->getCallers();
    if (callers.size() > 1 && !callersAreNamed(node)) {
      waitingFor_[callers[firstUnnamedCaller_[node]]].push_back(node);
      return {.isWaiting = true};
    }
    for (VqCallGraphNode* child : node->getChildren())
      queue(child);

    bdCompInfo& system = *node->getCompInfo();
    if (!sourceName(system).empty())
      return {};

    std::string header;
    std::string source;
    const bdCompInfo& mainCaller = *callers.front()->getCompInfo();
    if (!mainCaller.getSubsystemBlock() || callers.size() == 1) {
      header = headerName(mainCaller);
      source = sourceName(mainCaller);
    } else {
      VQ_ASSERT_MSG(node->getNumCopies() == 1, "a system with several callers has several copies");
      VQ_ASSERT_MSG(hasBothNames(mainCaller), "the first caller of a system has no file name");
      const bool sameFile = std::ranges::all_of(callers, [&](const VqCallGraphNode* caller) {
        return sourceName(*caller->getCompInfo()) == sourceName(mainCaller);
      });
      if (sameFile) {
        header = headerName(mainCaller);
        source = sourceName(mainCaller);
      } else {
        // Callers in different files: a file of its own, named after the model's.
        VQ_ASSERT_MSG(!node->isReusedFcn(), "a reused function is named after its callers");
        const VQCG::FileNameTable& table = VQCG::getFilePackagingManager(root_).fileNames;
        const std::string modelSource = table.getFileName("ModelSourceFile");
        const std::string modelHeader = table.getFileName("ModelHeaderFile");
        VQ_ASSERT_MSG(!modelSource.empty() && !modelHeader.empty(), "the first phase names the model's files");
        const std::string index = std::to_string(node->getSystemIdx());
        source = "rt_sys_" + modelSource + "_" + index;
        header = "rt_sys_" + modelHeader + "_" + index;
      }
    }
    VQ_ASSERT_MSG(!header.empty() && !source.empty(), "a system takes an empty file name from its callers");
    setBothNames(system, header, source);
    return {};
  }

  VQCompBD* cbd_;
  const VQRootBD* root_;
  std::deque<VqCallGraphNode*> queue_;
  std::unordered_set<const VqCallGraphNode*> queued_;
  std::unordered_set<const VqCallGraphNode*> named_;
  std::unordered_map<const VqCallGraphNode*, CopyGroup> copyGroups_;
  std::unordered_map<const VqCallGraphNode*, std::size_t> firstUnnamedCaller_;
  /// By the first caller without a file, the systems that wait for it.
  std::unordered_map<const VqCallGraphNode*, std::vector<VqCallGraphNode*>> waitingFor_;
};

/// A list of systems of a file-name node, to which a system is added once by the name that it goes by.
class SystemList {
public:
  explicit SystemList(std::vector<const SubsystemBlock*>& members) : members_(members) {}

  /// Scans as if the list were sorted, but appends at the end; the running maximum finds the first member that is
  /// not less than `name` at once.
  template <class IsSame>
  void add(const SubsystemBlock* system, const std::string& name, IsSame isSame) {
    const auto found = std::ranges::lower_bound(runningMax_, name);
    if (found != runningMax_.end() && isSame(static_cast<std::size_t>(found - runningMax_.begin())))
      return;
    members_.push_back(system);
    memberNames_.push_back(headerName(*system->GetSubsystemCompInfo()));
    runningMax_.push_back(runningMax_.empty() ? memberNames_.back()
                                              : std::max(runningMax_.back(), memberNames_.back()));
  }

  const std::string& memberName(std::size_t index) const { return memberNames_[index]; }
  const SubsystemBlock* member(std::size_t index) const { return members_[index]; }

private:
  std::vector<const SubsystemBlock*>& members_;
  std::vector<std::string> memberNames_;
  std::vector<std::string> runningMax_;
};

class FileGrouping {
public:
  explicit FileGrouping(VQCompBD* cbd) : cbd_(cbd), root_(cbd->getRootBD()), rootSystem_(*cbd->getRootCompInfo()) {}

  vqsvDiagnosticImpl* run() {
    makeGroups();
    keepRootFileLast();
    collectDependencies();
    return checkForCycles();
  }

private:
  const std::string& headerOf(const SubsystemBlock* system) const {
    return headerName(system ? *system->GetSubsystemCompInfo() : rootSystem_);
  }
  const bdCompInfo& systemOf(const SubsystemBlock* system) const {
    return system ? *system->GetSubsystemCompInfo() : rootSystem_;
  }
  VqCallGraphNode* nodeOf(const SubsystemBlock* system) const { return systemOf(system).getChildCallGraph(); }

  struct GroupNames {
    std::string file, nodeSource, nodeData, tableSource, tableData;
  };

  GroupNames namesStartingAt(const SubsystemBlock* system, bool isFirstGroup) const {
    if (!system)
      return {headerName(rootSystem_), sourceName(rootSystem_), rootSystem_.dataFileName, sourceName(rootSystem_),
              rootSystem_.dataFileName};
    const bdCompInfo& info = *system->GetSubsystemCompInfo();
    const std::string nodeSource =
        isFirstGroup && system->getVequorFunctionSubsystemIsRateGrouped() ? sourceName(rootSystem_) : sourceName(info);
    return {headerName(info), nodeSource, nodeSource + "_data", sourceName(info), sourceName(info) + "_data"};
  }

  void makeGroups() {
    std::vector<const SubsystemBlock*> entries;
    for (const bdCompInfo* system : vqCGSysList(cbd_))
      entries.push_back(system->getSubsystemBlock());
    // By header name, and for equal names the larger system number first, so that it owns the file.
    std::ranges::sort(entries, [&](const SubsystemBlock* a, const SubsystemBlock* b) {
      const int order = headerOf(a).compare(headerOf(b));
      if (order != 0)
        return order < 0;
      const int indexA = systemOf(a).getSystemNumber();
      const int indexB = systemOf(b).getSystemNumber();
      VQ_ASSERT_MSG(a == b || indexA != indexB, "two systems of one file have the same index");
      return indexA > indexB;
    });

    std::size_t start = 0;
    GroupNames names = namesStartingAt(entries.front(), /*isFirstGroup=*/true);
    for (std::size_t i = 1; i <= entries.size(); ++i) {
      if (i < entries.size() && headerOf(entries[i]) == names.file)
        continue;
      closeGroup(std::vector(entries.begin() + static_cast<std::ptrdiff_t>(start),
                             entries.begin() + static_cast<std::ptrdiff_t>(i)),
                 names);
      start = i;
      if (i < entries.size())
        names = namesStartingAt(entries[i], /*isFirstGroup=*/false);
    }
  }

  void closeGroup(std::vector<const SubsystemBlock*> members, const GroupNames& names) {
    auto owned = std::make_unique<FileNameNode>();
    FileNameNode& file = *owned;
    file.systems = members;
    cbd_->fileNameNodes.emplace_back(std::move(owned));

    const SubsystemBlock* owner = nullptr;
    bool hasOwner = false;
    for (const SubsystemBlock* member : members) {
      VqCallGraphNode* node = nodeOf(member);
      node->setFileNameNode(&file);
      const bool isCopyWithCopies = node->getOwnSystemIdx() == -1 && !node->getFurtherInstances().empty();
      const bool qualifies = !isCopyWithCopies && !(!node->getSubsystemBlock() && member);
      if (!hasOwner && qualifies) {
        owner = member;
        hasOwner = true;
        node->setFirstInFile(true);
      }
      if (!node->getSubsystemBlock() || node->isModelRefNode())
        file.containsModelReference = true;
    }
    VQ_ASSERT_MSG(hasOwner, "a file of system code has no owner");
    VQ_ASSERT_MSG(owner || !members.front(), "the owner of a file has no block while its first system has one");

    const VqCallGraphNode* ownerNode = nodeOf(owner);
    const int systemIndex = ownerNode->getSystemIdx();
    ZVBCG::ZVBContext* context = root_->getZVBContext();
    ZVBCG::ZVBCGModule* ownerModule =
        context && ownerNode->getModuleIdx() >= 0 ? context->getModule(ownerNode->getModuleIdx()) : nullptr;
    for (const SubsystemBlock* member : members) {
      VqCallGraphNode* node = nodeOf(member);
      node->setFileNameOwner(owner);
      if (context && node->getModuleIdx() >= 0) {
        ZVBCG::ZVBCGModule* module = context->getModule(node->getModuleIdx());
        if (ownerModule)
          module->fileOwnerModule = ownerModule;
        module->fileSystemIdx = systemIndex;
      }
    }

    file.fileName = names.file;
    file.sourceName = names.nodeSource;
    file.dataName = names.nodeData;
    index_[&file] = 0;
    VQCG::FileNameTable& table = VQCG::getFilePackagingManager(root_).fileNames;
    const std::string sourceExtension = "." + cbd_->getRootBD()->getCGModel()->getLangFileExt();
    table.addSystemFileName(systemIndex, "SystemHeaderFile", VQCG::FileName(names.file, ".h"));
    table.addSystemFileName(systemIndex, "SystemSourceFile", VQCG::FileName(names.tableSource, sourceExtension));
    table.addSystemFileName(systemIndex, "SystemDataFile", VQCG::FileName(names.tableData, sourceExtension));
    table.addSystemFileName(systemIndex, "SystemPrivateFile", VQCG::FileName(names.file + "_private", ".h"));
  }

  std::vector<FileNameNode*> files() const {
    std::vector<FileNameNode*> result;
    for (const vq::Owned<FileNameNode>& file : cbd_->fileNameNodes)
      result.push_back(file.get());
    return result;
  }

  void keepRootFileLast() {
    auto& nodes = cbd_->fileNameNodes;
    const std::string& rootFile = headerName(rootSystem_);
    if (nodes.empty() || nodes.back()->fileName == rootFile)
      return;
    const auto found =
        std::ranges::find_if(nodes, [&](const vq::Owned<FileNameNode>& node) { return node->fileName == rootFile; });
    if (found != nodes.end())
      std::swap(*found, nodes.back());
  }

  /// The name by which a called system is listed: its function's, for a function that has a file of its own.
  std::string listedName(const SubsystemBlock* system) const {
    if (!system->GetIsVequorFunctionBlock())
      return headerOf(system);
    const bool isModelScoped = VQLangBlocksUtil::BlockIsModelScopedVequorFunction(system);
    const vq::fcncall::CompVequorFunction* function =
        vq::fcncall::getFunctionCatalog(cbd_).getCompFcnFromDefiningBlock(system->GetVequorFunctionName(), system);
    const bool isGlobal =
        function && function->getFunctionCompiledVisibility() == vq::fcncall::FunctionVisibility::Global;
    if ((!isModelScoped && root_->getIsCompactFileFormat()) || isGlobal)
      return system->GetVequorFunctionName();
    return headerOf(system);
  }

  void collectDependencies() {
    for (FileNameNode* file : files()) {
      SystemList calledFiles(file->calledFiles);
      SystemList reusableParents(file->reusableParents);
      for (const SubsystemBlock* member : file->systems) {
        const VqCallGraphNode* node = nodeOf(member);
        const bool isHiddenCore = member && VQImplicitIterSSUtil::IsHiddenCoreSS(member);
        const VqCallGraphNode* structureOwner =
            isHiddenCore && node->getZVBSystemCode() == ZVBSYS_NONREUSED_FCN && node->getParent()
                ? node->getParent()->getHStructCGNode()
                : node->getHStructCGNode();
        const SubsystemBlock* parentBlock = structureOwner ? structureOwner->getSubsystemBlock() : nullptr;
        if (node->getZVBSystemCode() == ZVBSYS_NONREUSED_FCN && parentBlock &&
            !VQImplicitIterSSUtil::IsHiddenCoreSS(parentBlock) && !parentBlock->getTreatAsStandalone()) {
          VQ_ASSERT_MSG(structureOwner->isReusedFcn(), "the owner of a shared structure is no reused function");
          addTo(*file, reusableParents, parentBlock, /*matchesByName=*/false);
        }
        for (const VqCallGraphNode* child : node->getChildren())
          if (child->getSubsystemBlock())
            addTo(*file, calledFiles, child->getSubsystemBlock(), /*matchesByName=*/true);
        addReferencedModels(*file, systemOf(member));
      }
    }
  }

  void addTo(const FileNameNode& file, SystemList& list, const SubsystemBlock* system, bool matchesByName) const {
    if (SysRemovedByEngin(system))
      return;
    const std::string name = listedName(system);
    if (name == file.fileName)
      return;
    list.add(system, name, [&](std::size_t index) {
      return matchesByName ? list.memberName(index) == name : list.member(index) == system;
    });
  }

  void addReferencedModels(FileNameNode& file, const bdCompInfo& system) const {
    for (const VQBlock* model : system.getModelRefBlocks()) {
      const std::string header = mdlref::GetModelRefName(model) + ".h";
      VQ_ASSERT_MSG(header != ".h", "a model block names no model");
      const VQRootBD* container = model->getGrBlockDiagram();
      const VariantCodegenMgr* variants = getVariantCodegenMgr(container->getCompBd());
      const std::string condition = variants ? variants->getNetInlineVariantPreprocessorCondition(model) : "";
      VQCG::getFilePackagingManager(container).headerIncludes.addOrUpdateHeaderCondition(header, condition);
      if (!(mdlref::vqIsMdlRefBlkSILOrPILModeBasedOnContext(model) &&
            mdlref::vqIsMdlRefBlkParentModelInAcceleratedMode(model)))
        file.referencedModels.push_back(model);
    }
  }

  FileNameNode* fileOf(const SubsystemBlock* system) const { return nodeOf(system)->getFileNameNodeUsedForCodeGen(); }

  vqsvDiagnosticImpl* checkForCycles() {
    FileNameNode* rootFile = cbd_->getCallGraph()->getRootNode()->getFileNameNode();
    if (!rootFile)
      return nullptr;
    stack_.reserve(cbd_->fileNameNodes.size());
    return visit(rootFile);
  }

  /// Tarjan's walk over the called files; the first component of several files is reported whole.
  vqsvDiagnosticImpl* visit(FileNameNode* file) {
    int& index = index_[file];
    index = ++counter_;
    int low = index;
    stack_.push_back(file);
    for (const SubsystemBlock* called : file->calledFiles) {
      FileNameNode* target = fileOf(called);
      if (index_[target] == 0) {
        if (vqsvDiagnosticImpl* diagnostic = visit(target))
          return diagnostic;
        low = std::min(low, low_[target]);
      } else {
        low = std::min(low, index_[target]);
      }
    }
    low_[file] = low;
    if (low != index_[file])
      return nullptr;

    std::vector<FileNameNode*> component;
    do {
      component.push_back(stack_.back());
      stack_.pop_back();
      index_[component.back()] = kFinished;
    } while (component.back() != file);
    if (component.size() < 2)
      return nullptr;
    std::reverse(component.begin(), component.end());
    return cycleDiagnostic(component);
  }

  vqsvDiagnosticImpl* cycleDiagnostic(const std::vector<FileNameNode*>& component) const {
    vqsvDiagnosticImpl* diagnostic = vqsvCreateDiagnostic(Vequor::Engine::FileNameCycle());
    const auto isMember = [&](const std::string& name) {
      return std::ranges::any_of(component, [&](const FileNameNode* file) { return file->fileName == name; });
    };
    for (const FileNameNode* file : component) {
      for (const SubsystemBlock* called : file->calledFiles) {
        const FileNameNode* target = fileOf(called);
        if (!isMember(target->fileName))
          continue;
        // A file lists the children of its systems among its called files even where the caller of a child sits
        // in another file, as for a function-call subsystem that the root calls: then the message names no caller.
        std::u16string callerPath;
        for (const VqCallGraphNode* caller : nodeOf(called)->getCallers())
          if (headerName(*caller->getCompInfo()) == file->fileName) {
            const SubsystemBlock* block = caller->getSubsystemBlock();
            callerPath = vq::toUtf16(block ? block->getFullPath() : root_->getName());
            break;
          }
        vqsvConcatenateDiagnosticsNoCheck(
            diagnostic, vqsvCreateDiagnostic(Vequor::Engine::FileNameCycleBlockMsg(
                            file->fileName, callerPath, target->fileName, vq::toUtf16(called->getFullPath()))));
      }
    }
    return diagnostic;
  }

  VQCompBD* cbd_;
  const VQRootBD* root_;
  const bdCompInfo& rootSystem_;
  std::unordered_map<const FileNameNode*, int> index_;
  std::unordered_map<const FileNameNode*, int> low_;
  std::vector<FileNameNode*> stack_;
  int counter_ = 0;
};

} // namespace

namespace zvbfiles {

vqsvDiagnosticImpl* nameFileGroups(VQCompBD* cbd) {
  if (vqCGSysList(cbd).size() > 1)
    if (vqsvDiagnosticImpl* diagnostic = FilePropagation(cbd).run())
      return diagnostic;
  return FileGrouping(cbd).run();
}

} // namespace zvbfiles
