// Names the constants of one section of the aggregate parameter table, and decides which of them models share.
#pragma once

#include "identifiers/SFSConfig.h"

#include <span>

class vqParam;
struct ZVBInfo;
struct vqAggParamTableEl;
struct SharedConstParamState;

class VQCGModelParamIdentifiers {
public:
  VQCGModelParamIdentifiers(std::span<vqAggParamTableEl> section, ZVBInfo* info, bool generatingSharedConstants)
      : section_(section), info_(info), generatingSharedConstants_(generatingSharedConstants) {}

  /// Sets the identifiers and the shared-constant flags of every element.
  void mangleSharedConstParams() const;

private:
  /// True when the element defines a pooled constant, which then needs a name.
  bool classifyConstParam(vqAggParamTableEl& element, SharedConstParamState& state) const;
  bool isSharedConstantParam(const vqParam* parameter, SharedConstParamState& state) const;
  bool updateSharedConstParam(const vqAggParamTableEl& element, SharedConstParamState& state) const;
  void detectRLSConstParam(vqAggParamTableEl& element, SharedConstParamState& state) const;

  SFSConfig initParamIdentifierRequest(const vqAggParamTableEl& element) const;
  void registerParamIdentifier(vqAggParamTableEl& element) const;
  void registerPooledSharedConstIdentifier(vqAggParamTableEl& element) const;

  std::span<vqAggParamTableEl> section_;
  ZVBInfo* info_;
  bool generatingSharedConstants_;
};
