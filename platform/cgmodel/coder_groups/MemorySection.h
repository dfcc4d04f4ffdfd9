// Memory sections: the statements and qualifiers that surround definitions in the generated code.
#pragma once

#include <string>
#include <utility>

namespace VQCG {

struct MemorySection {
  explicit MemorySection(std::string name) : name(std::move(name)) {}
  virtual ~MemorySection() = default;

  std::string name;
  std::string comment;
  std::string preStatement;
  std::string postStatement;
  /// The statements surround each variable rather than all of them together.
  bool statementPerVar = false;
};

/// A section of the coder dictionary, or one that the code generator makes.
struct NewMemorySection final : MemorySection {
  using MemorySection::MemorySection;

  std::string checksum;
};

/// A section that a storage package defines.
struct LegacyMemorySection final : MemorySection {
  using MemorySection::MemorySection;

  std::string className;
  std::string package;
  std::string qualifier;
  bool isConst = false;
  bool isVolatile = false;
};

} // namespace VQCG
