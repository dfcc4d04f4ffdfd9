// Declares functions and methods in the IR that are defined outside the generated code.
#pragma once

#include <span>
#include <string_view>

namespace CG {
class Ctx;
class Fcn;
class Type;
} // namespace CG

namespace VQCG {

class ExternFcnUtils {
public:
  static CG::Fcn* createExternFcn(CG::Ctx* ctx, std::string_view name, std::span<CG::Type* const> inputTypes,
                                  std::span<CG::Type* const> outputTypes);
  /// The first input type is the method's class, or a pointer to it.
  static CG::Fcn* createExternMethod(CG::Ctx* ctx, std::string_view name, std::span<CG::Type* const> inputTypes,
                                     std::span<CG::Type* const> outputTypes);
};

} // namespace VQCG
