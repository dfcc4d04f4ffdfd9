// The emitters that finish a build. No C is written here: each keeps what it was handed in the file repository.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SubsystemBlock;

namespace CG {
class ClassType;
class Type;
class Var;
} // namespace CG

namespace ZVBCG {
class ZVBCGVarGroup;
class ZVBContext;
} // namespace ZVBCG

namespace VQCG {

namespace VQCGFileRepositoryEmitter {

void EmitDataTypes(const ZVBCG::ZVBContext* context);
void EmitSystemHierarchyComment(const ZVBCG::ZVBContext* context);

} // namespace VQCGFileRepositoryEmitter

/// Stores the types that the model shares with others.
class VQCGTypeHandlerCreator {
public:
  explicit VQCGTypeHandlerCreator(const ZVBCG::ZVBContext* context) : context_(context) {}

  void serializeTypes() const;

private:
  const ZVBCG::ZVBContext* context_;
};

/// Makes the class type of a model whose code is a C++ class.
class ModelClassTypeEmitter {
public:
  struct Config {
    bool includeData = false;
    bool includeMethods = false;
  };

  struct FcnArgDescription {
    std::string name;
    CG::Type* type = nullptr;
    bool isConst = false;
    ZVBCG::ZVBCGVarGroup* varGroup = nullptr;
  };

  struct FcnDescription {
    std::string name;
    std::vector<FcnArgDescription> args;
  };

  explicit ModelClassTypeEmitter(ZVBCG::ZVBContext* context) : context_(context) {}

  void createClassType(const Config& config);
  /// Null until `createClassType` has run.
  CG::ClassType* getModelClassType() const { return classType_; }
  void emitClassType() const;
  bool shouldIncludeVargroupInModelClass(const ZVBCG::ZVBCGVarGroup* group) const;
  /// The key of the model's constructor function below.
  static constexpr int kModelConstructorKey = 24;
  /// The functions of the model that are no methods of its class, by `SystemFcnEnum`, and the model's constructor
  /// function where it takes arguments.
  std::map<int, std::vector<FcnDescription>> getSystemFcnMap() const;
  void setModelConstructor(FcnDescription constructor) { modelConstructor_ = std::move(constructor); }

  // How the emitter learns the variant conditions and the nature of members.
  std::function<std::vector<std::string>(const SubsystemBlock*)> relativeConditions;
  std::function<std::string(const CG::Var*)> vargroupElementVariantCondition;
  std::function<bool(int dworkIndex)> isModelRefInstanceData;

private:
  ZVBCG::ZVBContext* context_;
  std::optional<FcnDescription> modelConstructor_;
  CG::ClassType* classType_ = nullptr;
  std::vector<const ZVBCG::ZVBCGVarGroup*> dataMembers_;
  std::vector<std::string> methods_;
};

} // namespace VQCG
