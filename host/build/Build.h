// One build of one model. It plays the engine and the sibling libraries; Build.cpp shows the order of its steps.
#pragma once

#include "load/ModelFile.h"
#include "support/Assert.h"
#include "support/BuildEnvironment.h"

#include <filesystem>
#include <typeindex>

class VQCompBD;

namespace host {

/// The points at which a build can be stopped and looked at.
enum class Phase {
  Loaded,
  /// The code-generation model, the IR context and the clients exist; the listeners are registered.
  Prepared,
  /// All compile events have fired.
  Compiled,
  /// The parameter table is built and library code reuse is settled.
  ParametersCollected,
  /// Everything has its identifier and its file.
  Named,
  /// The persistent model is filled.
  Populated,
  ReducedRecordsWritten,
  /// The var groups are populated and converted to types.
  VarGroupsMade,
  /// The code descriptor is filled.
  Described,
  RecordsWritten,
  Finished,
};

struct BuildOptions {
  std::filesystem::path outputFolder;
  SwitchValues switches;
  bool writeDump = false;
};

/// Its files collect in `vq::outputFiles()`, for the caller to commit.
class Build {
public:
  explicit Build(BuildOptions options);
  ~Build();

  /// Throws `ModelError`.
  void load(std::string_view modelText);
  /// Runs the steps up to the end of `phase` that have not run yet. Throws the library's diagnostic.
  void runThrough(Phase phase);

  const BuildOptions& options() const { return options_; }
  VQRootBD* model() const { return &file_->model(); }
  VQCompBD* compiled() const;
  const ModelFile& file() const { return *file_; }

  /// Reads a `VQ_BUILD_SECTION` of the model file into `object`, if it is there.
  template <class T>
  void read(std::string_view section, T& object) const {
    readIfPresent(file_->reader(), file_->root(), section, object);
    file_->reader().runDeferred();
  }

  /// Makes the build's one `T`. Such objects go in the reverse order of their making, before the model.
  template <class T, class... Arguments>
  T& make(Arguments&&... arguments) {
    const auto object = std::make_shared<T>(std::forward<Arguments>(arguments)...);
    objects_.push_back(object);
    objectsByType_[typeid(T)] = object.get();
    return *object;
  }

  template <class T>
  T& get() const {
    const auto found = objectsByType_.find(typeid(T));
    VQ_ASSERT_MSG(found != objectsByType_.end(), std::string("no step has made a ") + typeid(T).name());
    return *static_cast<T*>(found->second);
  }

private:
  vq::BuildEnvironment environment_;
  BuildOptions options_;
  std::unique_ptr<ModelFile> file_;
  std::vector<std::shared_ptr<void>> objects_;
  std::unordered_map<std::type_index, void*> objectsByType_;
  std::size_t nextStep_ = 0;
};

} // namespace host
