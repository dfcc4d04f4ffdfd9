// What the code-generation model is told about one data type.
#pragma once

#include "engine/types/DTypeId.h"

#include <string>

namespace VQCG {

/// The base describes no type.
class VQType {
public:
  VQType() = default;
  VQType(DTypeId id, std::string name) : id_(id), name_(std::move(name)) {}
  virtual ~VQType() = default;

  DTypeId getID() const { return id_; }
  virtual std::string getDTName() const { return name_; }
  virtual DTypeId getIdAliasedThruTo() const { return VQ_INVALID_DTYPE_ID; }
  virtual bool isEnumType() const { return false; }
  virtual bool isStructType() const { return false; }
  virtual bool isBus() const { return false; }
  virtual bool isStringType() const { return false; }

private:
  DTypeId id_ = VQ_INVALID_DTYPE_ID;
  std::string name_;
};

} // namespace VQCG
