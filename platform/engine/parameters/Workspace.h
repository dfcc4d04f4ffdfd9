// Named values that parameter expressions refer to: those of the model, and those of a subsystem's mask.
#pragma once

#include "engine/parameters/VqArray.h"
#include "engine/types/StorageClass.h"
#include "support/Facts.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class VQBlock;
class vqParam;

/// `ModelMask` holds the parameters of a mask on the model itself.
enum class VqWorkspaceKind { Base = 0, DataDictionary = 1, Model = 2, Mask = 3, ModelMask = 4 };
VQ_ENUM_KEYS(VqWorkspaceKind, Base, DataDictionary, Model, Mask, ModelMask)

class VqVariable {
public:
  /// Made by a workspace, which holds the name.
  explicit VqVariable(const VQRootBD* root) : root_(root) {}
  VqVariable(const VqVariable&) = delete;
  VqVariable& operator=(const VqVariable&) = delete;

  const std::string& getName() const { return *name_; }
  const VQRootBD* getRootBD() const { return root_; }
  const VqArray& getVqArray() const { return value; }
  /// The object that the variable holds, or else its value, as an array of the numeric environment.
  std::shared_ptr<krArray> getSharedCopyOfDataAsKrArray() const;
  /// The blocks whose parameters name the variable, in the order of the diagram.
  const std::vector<const VQBlock*>& getVariableUsers() const { return users; }

  /// The variable holds a parameter, lookup-table or breakpoint object.
  bool isAbstractParameter() const;
  bool isVequorParameter() const;
  /// The user chose how the generated code stores it, or made it something that each instance owns.
  bool isConfiguredForCodeGen() const;
  bool isVequorVqBPObj() const { return getKrArrayIfVqBreakpointObj() != nullptr; }
  krArray* getKrArrayIfVqLUTObj() const;
  krArray* getKrArrayIfVqBreakpointObj() const;

  VqArray value;
  /// Null for a plain value.
  std::shared_ptr<krArray> object;
  /// The workspace parameter that stands for the variable in the generated code, if any.
  vqParam* parameter = nullptr;
  std::vector<const VQBlock*> users;

private:
  friend class VqWorkspace;

  /// The key of the variable in its workspace.
  const std::string* name_ = nullptr;
  const VQRootBD* root_;

#define VQ_FACTS_OWNER VqVariable
#define VQ_FACTS_TABLE "engine/parameters/Variable.def"
#define VQ_FACTS_SPARSE
#include "support/Facts.inc"
};

class VqWorkspace {
public:
  using Variables = std::map<std::string, VqVariable, std::less<>>;

  VqWorkspace() = default;
  /// The index points into the variables.
  VqWorkspace(const VqWorkspace&) = delete;
  VqWorkspace& operator=(const VqWorkspace&) = delete;

  VqVariable& addVariable(const std::string& name, const VQRootBD* root) {
    const auto [place, isNew] = variables_.try_emplace(name, root);
    if (isNew) {
      place->second.name_ = &place->first;
      byName_.emplace(place->first, &place->second);
    }
    return place->second;
  }
  /// Null when there is none.
  VqVariable* findVariable(std::string_view name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
  }
  const Variables& variables() const { return variables_; }
  /// The value of a number literal, or of a variable of the workspace of that kind (of any kind without one); null
  /// when the text is neither. Expressions beyond that are evaluated before the model reaches code generation.
  std::shared_ptr<krArray> evaluate(std::string_view expression,
                                    std::optional<VqWorkspaceKind> kind = std::nullopt) const;

private:
  mutable Variables variables_;
  /// The same variables, hashed by name: a model can have a hundred thousand, and most of its parameters ask for one.
  std::unordered_map<std::string_view, VqVariable*> byName_;
};

namespace vqprmeng {
/// The value that the preprocessor gives a plain variant control: the integer of the model's variable of that name,
/// or empty when the model has none. A value that is not one number throws a diagnostic.
std::string GetInt32ValueforVariantControlExpr(const VQRootBD* bd, std::string_view name);
} // namespace vqprmeng
