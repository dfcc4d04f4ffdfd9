// Decides whether a second subsystem may take a function name that the user fixed and that is taken already.
#pragma once

#include <string>

class VQBlock;
class VQCompBD;

class HandleFcnIdentifierClashHelper {
public:
  /// `block2` is the first owner of the identifier; null for the model.
  HandleFcnIdentifierClashHelper(const VQBlock* block1, const VQBlock* block2, std::string modelName,
                                 std::string identifier, bool skipSameFunctionCheck, bool exportedFunctions,
                                 const VQCompBD* cbd);

  /// Throws unless both owners stand for the same function.
  void reportClash() const;

private:
  void checkSystemFcnNamedLikeModel() const;
  bool isExportedFcnCallSubsys(const VQBlock* block) const;
  void checkExportedFcnClash() const;
  void checkSameFunction() const;
  void checkReusedLibraryFcnClash() const;
  void checkSameLibraryReference() const;

  const VQBlock* block1_;
  const VQBlock* block2_;
  std::string modelName_;
  std::string identifier_;
  bool skipSameFunctionCheck_;
  bool exportedFunctions_;
  const VQCompBD* cbd_;
};
