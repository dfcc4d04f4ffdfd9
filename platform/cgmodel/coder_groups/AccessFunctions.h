// Access functions: the get and set functions through which generated code may reach a datum instead of naming it.
#pragma once

#include "support/Facts.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct vqsvDiagnosticImpl;

namespace CG {
class Var;
}

namespace ZVB_CORE {

class CoderDI;

enum class IOAccessMode { Value = 0, Pointer = 1, Reference = 2, PointerPass = 3, None = 4 };
VQ_ENUM_KEYS(IOAccessMode, Value, Pointer, Reference, PointerPass, None)

/// Whether the accessed value is held in a buffer, and where that buffer goes.
enum class AccessLatch {
  /// Next to the port block.
  Latched = 0,
  /// As close to the blocks that use the value as the subsystem boundaries allow.
  MinLatency = 3,
  None = 4,
};
VQ_ENUM_KEYS(AccessLatch, Latched, MinLatency, None)

enum class AccessFcnAllowedAccess { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };
VQ_ENUM_KEYS(AccessFcnAllowedAccess, ReadOnly, WriteOnly, ReadWrite)

enum class AccessFcnContext { Get = 0, Set = 1, Start = 2, Initialize = 3, Terminate = 4 };
enum class AccessFcnGranularity { Whole = 0, Element = 1 };
enum class FileType { Header = 0, Source = 1 };

std::string_view accessMode2String(IOAccessMode);
std::string_view accessContext2String(AccessFcnContext);

/// Turns naming rules into the names of one datum's access functions and of their files.
class AccessFcnNamingService {
public:
  virtual ~AccessFcnNamingService() = default;

  virtual std::unique_ptr<AccessFcnNamingService> clone() const = 0;
  virtual std::string createFunctionIdentifierName(AccessFcnContext, AccessFcnGranularity, std::string_view name,
                                                   std::string_view rule, const CoderDI*) const = 0;
  virtual std::string createFileIdentifierName(std::string_view rule, std::string_view name, FileType,
                                               const CG::Var*) const = 0;
};

/// What each access mode demands of the rest of an access specification.
class AccessFunctionSpecsCoreValidator {
public:
  struct Specs {
    std::string_view elementName;
    IOAccessMode mode;
    AccessLatch latch;
    bool isMacro;
  };

  [[nodiscard]] static vqsvDiagnosticImpl* checkValueAccess(const Specs&);
  [[nodiscard]] static vqsvDiagnosticImpl* checkRootIOPointerAccess(const Specs&);
  [[nodiscard]] static vqsvDiagnosticImpl* checkInternalPointerAccess(const Specs&);
  [[nodiscard]] static vqsvDiagnosticImpl* checkPointerPassAccess(const Specs&);
  [[nodiscard]] static vqsvDiagnosticImpl* checkDataTransferPointerAccess(const Specs&);
};

} // namespace ZVB_CORE

namespace VQCG {

/// How the data of a coder data group is reached through functions. Owned by the code-generation model.
struct AccessMethod {
  AccessMethod() = default;
  AccessMethod(std::string name, std::unique_ptr<const ZVB_CORE::AccessFcnNamingService> namingService)
      : name(std::move(name)), namingService(std::move(namingService)) {}

  std::string name;
  /// Null when the rules are to be taken as they stand, with the datum's name for "$N".
  std::shared_ptr<const ZVB_CORE::AccessFcnNamingService> namingService;

  ZVB_CORE::IOAccessMode accessMode = ZVB_CORE::IOAccessMode::Value;
  ZVB_CORE::AccessLatch accessLatch = ZVB_CORE::AccessLatch::None;
  ZVB_CORE::AccessFcnAllowedAccess allowedAccess = ZVB_CORE::AccessFcnAllowedAccess::ReadWrite;
  bool isMacro = false;

  std::string getFunctionNamingRule;
  std::string setFunctionNamingRule;
  std::string initializeFunctionNamingRule;
  std::string terminateFunctionNamingRule;
  std::string headerFileNamingRule;
  std::string definitionFileNamingRule;
  /// "Imported" or "Exported".
  std::string accessFunctionScope;

  std::string memorySection;
  bool isMemorySectionLegacy = false;
  bool isMemorySectionConst = false;
};

} // namespace VQCG
