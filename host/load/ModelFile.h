// A model file, parsed and made into a compiled diagram. docs/model-format.md describes the file.
#pragma once

#include "load/Reader.h"

namespace host {

/// Values of feature flags and testing hooks by key.
struct SwitchValues {
  std::map<std::string, int> features;
  std::map<std::string, int> hooks;
};

class ModelFile {
public:
  /// Throws `ModelError`. `overrides` hold over the file's own `features` and `hooks`.
  ModelFile(std::string_view text, const SwitchValues& overrides);
  ~ModelFile();

  VQRootBD& model() const { return *model_; }
  Reader& reader() const { return *reader_; }
  const Node& root() const { return root_; }

private:
  void load();
  /// Keeps of the file only the sections that later steps of the build read.
  void dropLoadedSections();

  JsonDocument json_;
  Node root_;
  std::unique_ptr<VQRootBD> model_;
  std::unique_ptr<Reader> reader_;
};

} // namespace host
