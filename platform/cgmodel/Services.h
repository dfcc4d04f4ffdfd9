// The service interfaces that the code-generation libraries call back into the library through.
#pragma once

#include <any>
#include <string>

namespace ZVBCG {
class ZVBContext;
}

namespace VQCG {

class CGModel;

namespace Emission {

/// Turns a data reference of the record file into the text of a C initialiser.
class CodeEmissionService {
public:
  CodeEmissionService() = default;
  CodeEmissionService(const CodeEmissionService&) = delete;
  CodeEmissionService& operator=(const CodeEmissionService&) = delete;
  virtual ~CodeEmissionService() = default;

  virtual std::string getCStyleStringForDataRef(const void* dataRef, bool multiDimensional) const = 0;
};

} // namespace Emission

/// Name services for the code-generation model.
class CGModelService {
public:
  virtual ~CGModelService() = default;

  /// The name that the IR context gives `name`: a text, or the int -1 when it cannot give one.
  virtual std::any resolveName(const ZVBCG::ZVBContext* context, const std::string& name, int option) const = 0;
  /// `name` passed through the model's string map.
  virtual std::string mangleName(const CGModel* model, const std::string& name, bool option) const = 0;
};

/// The phases of a code-generation run that show in the diagram's status text.
class UIUpdate {
public:
  enum class CodeGeneration { ConstructFromVequor = 0, OptimizeAndEmit = 1 };
  enum class LogPoint { Start = 0, End = 1 };
  /// A phase of the template language, by its text.
  struct PGT {
    std::u16string text;
  };

  virtual ~UIUpdate() = default;

  virtual void update(CodeGeneration phase, LogPoint point) = 0;
  virtual void update(const PGT& phase, LogPoint point) = 0;
  virtual void update(std::string phase, LogPoint point) = 0;
  virtual void clearBuffer() = 0;
};

constexpr bool isStart(UIUpdate::LogPoint point) {
  return point == UIUpdate::LogPoint::Start;
}

} // namespace VQCG

namespace ZVBCG {

/// Two answers from the model's configuration.
class ConfigSetFacet {
public:
  virtual ~ConfigSetFacet() = default;

  virtual int getMultiInstanceErrorCode() const = 0;
  virtual int getBlockCommentType() const = 0;
};

} // namespace ZVBCG
