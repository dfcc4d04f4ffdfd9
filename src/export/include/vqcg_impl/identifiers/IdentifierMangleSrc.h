// Mangle sources: texts that name the model element behind an identifier, so that its mangle stays the same from build
// to build.
#pragma once

#include "engine/Fwd.h"

#include <string_view>

class CanPrmArgDef;
class VqVariable;
class vqParam;

class IdentifierMangleSrc {
public:
  IdentifierMangleSrc() = default;
  explicit IdentifierMangleSrc(const VQRootBD* bd);
  explicit IdentifierMangleSrc(const VqVariable* variable);
  explicit IdentifierMangleSrc(const vqParam* param);
  explicit IdentifierMangleSrc(const CanPrmArgDef* argDef);
  virtual ~IdentifierMangleSrc() = default;

  /// Computes the source of a block, once. Inside a reusable library subsystem that is the library block's.
  std::string operator()(const VQBlock* block, bool pathForm = false, bool forceHashed = false);
  const std::string& str() const { return fMangleSrc; }

protected:
  virtual bool blockLivesInRLS(const VQBlock* block) const;
  virtual std::string getLinkedLibraryBlockQID(const VQBlock* block) const;
  virtual std::string getVqBlockMangleSrc(const VQBlock* block, bool pathForm, bool forceHashed) const;
  virtual bool reusableInfoComputed(const VQBlock* block) const;
  virtual bool blockIsSynthesized(const VQBlock* block) const;

private:
  std::string fMangleSrc;
};

const std::string& getVqBlockDiagramMangleSrc(const VQRootBD* bd);
std::string getVqBlockQID(const VQBlock* block, bool forceHashed);
std::string getVqSharedFcnMangleSrc(const VQBlock* block);
std::string getLMMangleSrc(std::string_view chart, std::string_view symbol);

// Each of these has at most 254 characters.
std::string getVqVariableMangleSrc(const VqVariable* variable);
std::string getVqParamMangleSrc(const vqParam* param);
std::string getVqSignalMangleSrc(std::string_view prefix, const VQBlock* block, int port);
std::string getVqDWorkMangleSrc(std::string_view prefix, int index, const VQBlock* block);
std::string getVQCanonicalIOMangleSrc(const VQBlock* block, int index);
std::string getVqCanonicalParamMangleSrc(const VQBlock* block, std::string_view name);

/// The id of the subsystem that holds the block; 0 at the top level.
int GetSystemID(const VQBlock* block);
