// The parameters that a block holds, and those that the model holds for all of them.
#pragma once

#include "engine/parameters/Identities.h"
#include "support/Owned.h"

#include <functional>
#include <memory>
#include <vector>

class CanonicalPrm;
class VQBlock;
class VQCompBD;
class VqWorkspace;
class vqChecksumRec;
class vqParam;
struct VqArray;
struct vqsvDiagnosticImpl;

struct BlockParameters {
  /// The evaluated dialog parameter with that dialog index, or null.
  vqParam* findDialog(int dialogIndex) const;
  /// Empty for an index that no parameter has.
  std::string getLogicalParameterName(int dialogIndex) const;

  /// A position may be empty.
  std::vector<vq::Owned<vqParam>> runTime;
  /// Their owner index is their dialog index. Those of a subsystem are the parameters of its mask.
  std::vector<vq::Owned<vqParam>> dialog;
  vqid::Block identity;

  /// The mask's variables, by which the blocks inside a subsystem refer to its parameters. Null without any.
  VqWorkspace* getMaskWorkspace() const { return subsystem_ ? subsystem_->maskWorkspace.get() : nullptr; }
  /// The same, made when first asked for.
  VqWorkspace& maskWorkspace();
  /// The mask values that are stored under this block; see `gsp_isTunableCollapsedWSPrm`.
  const std::vector<vqParam*>& getTunableCollapsed() const;
  void addTunableCollapsed(vqParam* parameter) { subsystem().tunableCollapsed.push_back(parameter); }
  /// The arguments that a subsystem's function takes, until its system adopts them. Null without any.
  CanonicalPrm* getArguments() const { return subsystem_ ? subsystem_->arguments.get() : nullptr; }
  /// The same, made when first asked for.
  CanonicalPrm& arguments();

private:
  /// What only a subsystem or the block of a mask has, made when first given: other blocks take no room for it.
  struct Subsystem {
    vq::Owned<VqWorkspace> maskWorkspace;
    std::vector<vqParam*> tunableCollapsed;
    vq::Owned<CanonicalPrm> arguments;
  };
  Subsystem& subsystem() {
    if (!subsystem_)
      subsystem_ = std::make_unique<Subsystem>();
    return *subsystem_;
  }

  std::unique_ptr<Subsystem> subsystem_;
};

struct ModelParameters {
  ModelParameters();

  /// A workspace parameter for a value that has no variable of the model behind it.
  vqParam& addCollapsed(VQBlock& owner, const std::string& name, VqArray value);

  /// Holds the global variables too; each variable says where it belongs.
  vq::Owned<VqWorkspace> workspace;
  /// One for each variable, then the collapsed expressions.
  std::vector<vq::Owned<vqParam>> wsParams;
  vqid::System identity;
};

/// Adds what the generated code depends on: the shape of each parameter, and its value or what it refers to.
void addParametersToChecksum(const VQBlock& block, vqChecksumRec& checksum);

/// Visits each block that has code, in the order of the diagram, until one visit returns a diagnostic.
[[nodiscard]] vqsvDiagnosticImpl*
applyToNonVirtualBlocksForRTPHandling(const VQCompBD* cbd, const std::function<vqsvDiagnosticImpl*(VQBlock*)>& visit);

namespace VQCG {
/// A variable that the generated code uses as a dimension needs a storage class.
[[nodiscard]] vqsvDiagnosticImpl* checkSymbolicParamsStorageClass(const VQCompBD* cbd);
} // namespace VQCG
