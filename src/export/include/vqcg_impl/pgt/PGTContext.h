// The template-language context of a build: it writes the reduced record file that the system target file reads, and
// runs that file through the template server.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class VQRootBD;
struct ZVBInfo;
struct vqsvDiagnosticImpl;

namespace CGModelMF0 {
class CompiledBlock;
class PGTContext;
} // namespace CGModelMF0

namespace vqs::writer {
class blockDiagram;
}

namespace VQCG {

class CGModel;
class PGTBlockFcns;

class PGTContext {
public:
  /// Gives the code-generation model its persistent template-language context, with the run's system target file.
  explicit PGTContext(const ZVBInfo* info);

  /// Writes the reduced record file into the persistent context, and gives each block that the templates handle a
  /// block object. `blockFcns` may be null only when no block needs its answer.
  [[nodiscard]] vqsvDiagnosticImpl* generateZVBFileAsString(const PGTBlockFcns* blockFcns);

  void addPGTOption(std::u16string_view option);
  void addPGTOptions(const std::vector<std::u16string>& options);
  /// A path that was added before is not added again.
  void addPGTInclude(std::u16string_view path);
  void addPGTIncludes(const std::vector<std::u16string>& paths);
  bool isPerfTracerEnabled() const;
  void setPerfTracerEnabled(bool isEnabled);
  std::string getPerfTracerTargetName() const;
  /// Null stores the empty text.
  void setPerfTracerTargetName(const char* name);

  /// Runs the system target file on the reduced record file. Null without a system target file.
  [[nodiscard]] vqsvDiagnosticImpl* executeSystemTarget();

  void writeTID(vqs::writer::blockDiagram* writer, const CGModelMF0::CompiledBlock& block) const;
  void writeSubsystemFields(const CGModel* model, vqs::writer::blockDiagram* writer) const;

private:
  const ZVBInfo* info_;
  VQRootBD* bd_;
  CGModel* cgModel_;
  CGModelMF0::PGTContext* context_;
  /// The include paths added so far.
  std::unordered_set<std::u16string> includePaths_;
};

} // namespace VQCG
