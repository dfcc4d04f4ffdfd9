// One system of the generated code: the model's own, or that of a subsystem that is not virtual.
#pragma once

#include <string>
#include <vector>

namespace VQCG {

class GraphicalBlock;

class System {
public:
  virtual ~System() = default;

  virtual std::string getSystemType() const = 0;
  virtual bool isRootSystem() const = 0;
  virtual bool isAtomic() const = 0;
  virtual std::string getName() const = 0;
  virtual bool isCalledByBlock() const = 0;
  virtual bool isReusableLibrarySubsystem() const = 0;

  const std::string& getIdentifier() const { return identifier_; }

  /// Known only when the code is emitted straight from the IR.
  struct DirectEmitInfo {
    bool isInlined() const { return zvbSystemCode == 0; }

    std::vector<const GraphicalBlock*> graphicalCallsites;
    unsigned zvbSystemCode = 0;
    std::string startFcn;
    std::string outputFcn;
    std::string updateFcn;
    std::string outputUpdateFcn;
    bool isModelReferenceBaseSystem = false;
  };
  const DirectEmitInfo& getDirectEmitInfo() const { return directEmit_; }

protected:
  std::string identifier_;
  DirectEmitInfo directEmit_;
};

} // namespace VQCG
