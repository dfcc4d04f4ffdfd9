// Names that are reserved or registered outside the naming of variables, and the data types' side of naming.

#include "vqcg_impl/identifiers/IdentifierScopes.h"

#include "clients/mappings/VqCoderMappingClient.h"
#include "engine/blocks/SubsystemBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/systems/CallGraph.h"
#include "engine/systems/bdCompInfo.h"
#include "identifiers/IdentifierRegistry.h"
#include "identifiers/ModelInfo.h"
#include "identifiers/NameSpace.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "symbolic/VariantCodegenMgr.h"
#include "vqcg_impl/identifiers/IdentifierMangleSrc.h"
#include "vqcg_impl/writer/RunData.h"

#include <fmt/format.h>

namespace {

using ZVBCG::getNameSpace;

constexpr int kMaxAccelIdLength = 128;
constexpr std::size_t kMaxElementMangleSource = 1023;

/// The model info of exported names that the model as a whole owns.
class MdlInfoRec final : public ZVBCG::MdlInfoRecordIFace {
public:
  explicit MdlInfoRec(const RegMdlInfo* regInfo) : regInfo_(regInfo) {}
  bool isExported() const override { return true; }
  const RegMdlInfo* getRegInfo() const override { return regInfo_; }

private:
  const RegMdlInfo* regInfo_;
};

class UndoSetDWORKIdCommand final : public ZVBCG::UndoStack::UndoCommand {
public:
  UndoSetDWORKIdCommand(VQBlock* block, int index, std::string_view identifier)
      : block_(block), index_(index), identifier_(identifier) {}
  void undo() override { block_->setCompDWorkZVBIdentifierAndMustNotResolve(index_, identifier_); }

private:
  VQBlock* block_;
  int index_;
  std::string identifier_;
};

vqsvDiagnosticImpl* checkFieldNames(const ZVBCG::ZVBCGNameSpaceC& names, const DataTypeTable* types, DTypeId type) {
  const std::string& typeName = DtGetDataTypeName(types, type);
  for (int index = 0; index < DtGetDataTypeNumElements(types, type); ++index) {
    const std::string& field = DtGetDataTypeElementName(types, type, index);
    if (!names.isReservedCompilerFlagorMacro(field))
      continue;
    if (DtGetDataTypeIsBus(types, type))
      return vqsvCreateDiagnostic(Vequor::Engine::ZVBBusElementNameReservedIdConflictCSC(typeName, field));
    return vqsvCreateDiagnostic(Vequor::Engine::ZVBDataTypeNameReservedIdConflictCSC(typeName, field));
  }
  return nullptr;
}

vqsvDiagnosticImpl* checkEnumerators(const VQRootBD* bd, DTypeId type) {
  const ZVBCG::ZVBCGNameSpaceC& names = getNameSpace(bd);
  const DataTypeTable* types = bd->getDataTypeTable();
  const std::string& typeName = DtGetDataTypeName(types, type);
  for (int index = 0; index < DtGetEnumTypeNumStrings(types, type); ++index) {
    const std::string enumerator = DtGetEnumTypeCodeGenStringFromIndex(types, type, index);
    if (names.isReservedCompilerFlagorMacro(enumerator))
      return vqsvCreateDiagnostic(Vequor::Engine::ZVBDataTypeNameReservedIdConflictCSC(typeName, enumerator));
    getVariantCodegenMgr(bd->getCompBd())->CheckVariantControlConflictWithEnums(typeName, enumerator);
    if (!DtIsEnumTypeStoredAsTargetInt(types, type) && names.isStructFieldName(enumerator))
      return vqsvCreateDiagnostic(Vequor::Engine::ZVBCSCStructFieldIdConflictEnum(typeName, enumerator));
  }
  return nullptr;
}

} // namespace

void addToScope(const VQRootBD* bd, E_ZVBCG_ENV env, std::string_view name) {
  getNameSpace(bd).locallyReserve(env, name);
}

std::string getValueInScope(const VQRootBD* bd, E_ZVBCG_ENV env, std::string_view name) {
  return getNameSpace(bd).getValueInScope(env, name);
}

std::string topSymbolInEnv(const VQRootBD* bd, E_ZVBCG_ENV env) {
  return getNameSpace(bd).topSymbolInEnv(env);
}

std::string prevSymbolInScope(const VQRootBD* bd, E_ZVBCG_ENV env, std::string_view name) {
  return getNameSpace(bd).prevSymbolInScope(env, name);
}

bool isTopLevelSymbol(const VQRootBD* bd, E_ZVBCG_ENV env, std::string_view name) {
  return getNameSpace(bd).isTopLevelSymbol(env, name);
}

void addReusableSubsystemNamesToScope(const VQCompBD* cbd, E_ZVBCG_ENV env) {
  for (const bdCompInfo* system : vqCGSysList(cbd))
    if (const VQBlock* block = system->getSubsystemBlock();
        block && system->getChildCallGraph()->isReusedFcn() && !gcb_ZVBIdentifier(block).empty())
      addToScope(cbd->getRootBD(), env, gcb_ZVBIdentifier(block));
}

std::optional<std::string> getBiobName(const VQRootBD* bd, std::string_view biob) {
  return getNameSpace(bd).getBiobName(biob);
}

std::string registerAccelId(const VQCompBD* cbd, const VQBlock* block, std::string_view biob) {
  VQ_ASSERT_MSG(!getBiobName(cbd->getRootBD(), biob), "getBiobName(bd, biob) == nullptr");
  std::string id = registerId(cbd, {.scopeKind = SFSScopeKind::Global,
                                    .mdlInfo = getDefaultNonExpMdlInfo(cbd),
                                    .kind = SFS_MODEL_LEVEL,
                                    .maxLength = kMaxAccelIdLength,
                                    .name = biob,
                                    .mangleSource = IdentifierMangleSrc()(block)});
  getNameSpace(cbd->getRootBD()).addToBiobMap(biob, id);
  return id;
}

std::string registerUnstructuredVarGroupElement(const VQCompBD* cbd, std::string_view base, std::string_view name,
                                                bool allowsDuplicate, std::string_view rule) {
  const VQRootBD* bd = cbd->getRootBD();
  std::string id =
      registerId(cbd, {.isFixed = allowsDuplicate,
                       .noMangle = allowsDuplicate,
                       .isDuplicableElement = allowsDuplicate,
                       // Two elements that may not duplicate a name are two globals, however alike their requests.
                       .isDistinct = !allowsDuplicate,
                       .scopeKind = SFSScopeKind::Global,
                       .mdlInfo = createMdlInfo(bd, createRegMdlInfo(MDLINFO_GENERATED_ID, name)),
                       .kind = rule.empty() ? SFS_GLOBAL_VAR : SFS_CUSTOM_RULE,
                       .maxLength = bd->getMaxZVBIdLen(),
                       .name = base,
                       .group = name,
                       .rule = rule,
                       .mangleSource = vq::truncated(std::string(base).append(name), kMaxElementMangleSource),
                       .isFinal = true});
  getNameSpace(bd).addUnstructuredVarGroupElement(id);
  return id;
}

std::string registerUnstructuredVarGroupElement(const VQCompBD* cbd, std::string_view base, std::string_view name,
                                                std::string_view rule) {
  return registerUnstructuredVarGroupElement(cbd, base, name, /*allowsDuplicate=*/false, rule);
}

const ZVBCG::MdlInfoRecordIFace* getDefaultExpMdlInfo(const VQCompBD* cbd) {
  MdlInfoMapSet& infos = getMdlInfoMapSet(cbd->getRootBD());
  if (!infos.defaultExported)
    infos.defaultExported = infos.adopt(std::make_unique<MdlInfoRec>(infos.getDefaultRegInfo()));
  return infos.defaultExported;
}

void saveOriginalBlockDWorkIds(const VQRootBD* bd, VQBlock* pBlock, int index, std::string_view identifier) {
  VQ_ASSERT_MSG(bd->getZVBContext() != nullptr, "nullptr != zvbctx");
  VQ_ASSERT(nullptr != pBlock);
  VQ_ASSERT(index >= 0);
  getNameSpace(bd).pushSetDWORKIdUndoCommand(std::make_unique<UndoSetDWORKIdCommand>(pBlock, index, identifier));
}

void restoreOriginalBlockDWorkIds(const VQRootBD* bd) {
  if (bd->getZVBContext())
    getNameSpace(bd).undoAllSetDWORKIdCommands();
}

std::string getItervarName(const VQBlock* block) {
  std::string name;
  if (block->getGrNumOutputPorts() == 1) {
    if (const VqCoderMappingClient* mapping = VqCoderMappingClient::getValidCMappingClient())
      name = mapping->getSignalMapping(block, 0).identifier;
    if (name.empty())
      name = block->getOutputPort(0)->getLabel();
  }
  return name.empty() ? fmt::format("s{}_iter", GetSystemID(block)) : vq::truncated(name, SFSText::kMaxLength);
}

std::string getBooleanValueIdReplacement(const VQRootBD* bd, bool value) {
  return getNameSpace(bd).getBooleanValueId(value);
}

std::string getTypeLimitReplacement(const VQRootBD* bd, std::string_view typeName, bool isMax) {
  return getNameSpace(bd).getTypeLimitId(typeName, isMax);
}

std::string mapTypeAId(DTypeId type, const VQRootBD* bd) {
  using enum ZVBCG::TypeAcronym;
  constexpr std::array kAcronyms{Double, Single, Int8, UInt8, Int16, UInt16, Int32, UInt32, Boolean};
  if (type == VQ_INTEGER)
    type = VQ_INT32;
  return CheckForBuiltInDataType(type) ? getNameSpace(bd).getDataTypeAcronym(kAcronyms[type]) : "";
}

vqsvDiagnosticImpl* CheckDataTypesForMacrosAndCompilerFlags(const VQRootBD* bd) {
  const ZVBCG::ZVBCGNameSpaceC& names = getNameSpace(bd);
  if (!names.compilerFlagsExist() && !names.cscStructFieldsExist())
    return nullptr;
  const DataTypeTable* types = bd->getDataTypeTable();
  for (DTypeId type = types->getNumBuiltInDataTypes(); type < types->getNumDataTypes(); ++type)
    if (vqsvDiagnosticImpl* clash =
            DtIsEnumType(types, type) ? checkEnumerators(bd, type) : checkFieldNames(names, types, type))
      return clash;
  return nullptr;
}
