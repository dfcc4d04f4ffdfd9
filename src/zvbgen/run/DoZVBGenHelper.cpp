// The steps that finish a code-generation run: the code descriptor, the model's class, shared and data types, the
// hierarchy comments, the coder group check and the file packaging.
#include "vqcg_impl/run/DoZVBGenHelper.h"

#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/packaging/Emitters.h"
#include "clients/services/MessageServices.h"
#include "common/Features.h"
#include "descriptor/DescriptorQueries.h"
#include "engine/diagram/VQRootBD.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "records/ZVBInfo.h"
#include "support/Assert.h"
#include "support/Diagnostics.h"
#include "support/PlatformFeatures.h"
#include "support/Switch.h"
#include "vqcg_impl/codedescriptor/DataInterfaceHelperFcns.h"
#include "vqcg_impl/codedescriptor/ZVBComponentInterfaceBuilder.h"
#include "zvbgen/run/FilePackagingHelper.h"

#include <map>

namespace VQCG {

ZVBCG::ZVBContext& contextOf(const ZVBInfo* info) {
  ZVBCG::ZVBContext* context = info->bd->getZVBContext();
  VQ_ASSERT_MSG(context, "the diagram has no IR context");
  return *context;
}

namespace {

ModelClassTypeEmitter& classEmitterOf(const ZVBInfo* info) {
  ModelClassTypeEmitter* emitter = contextOf(info).getModelClassTypeEmitter();
  VQ_ASSERT_MSG(emitter, "the IR context has no model class type emitter");
  return *emitter;
}

} // namespace

void DoZVBGenHelper::createModelClassType() const {
  if (info_->suppressEmission)
    return;
  classEmitterOf(info_).createClassType({.includeData = true, .includeMethods = true});
}

void DoZVBGenHelper::finalizeCodeDescriptor() const {
  if (canGenerateCodeInfo(info_->cbd) && !info_->suppressEmission) {
    ZVBComponentInterfaceBuilder* builder = contextOf(info_).getZVBInterfaceBuilder();
    VQ_ASSERT_MSG(builder, "the IR context has no component interface builder");
    builder->finalizeCodeDescriptor();
  }
  if (!DataInterfaceHelperFcns::isParameterInfoCollectionEnabled(info_->bd))
    return;
  // The model is saved here and now, whatever the hook asks; the hook has its value again on every way out.
  const vq::ScopedSwitch onThisThread(VQHOOK_SerializeCodeDescriptorOnSeperateThread, 0);
  const CGModel* model = info_->bd->getCGModel();
  VQ_ASSERT_MSG(model, "the diagram has no code-generation model");
  model->serializeModel();
}

void DoZVBGenHelper::serializeSharedTypes() const {
  if (!VQFEAT_SharedTypesInIR.isOn() || info_->suppressEmission)
    return;
  ZVBCG::ZVBContext& context = contextOf(info_);
  // The flag is set only while the types are serialized, also when that fails.
  struct SerializingSharedTypes {
    explicit SerializingSharedTypes(ZVBCG::ZVBContext& context) : context(context) {
      context.setIsSerializingSharedTypes(true);
    }
    ~SerializingSharedTypes() { context.setIsSerializingSharedTypes(false); }
    ZVBCG::ZVBContext& context;
  };
  const SerializingSharedTypes serializing(context);
  VQCGTypeHandlerCreator(&context).serializeTypes();
}

void DoZVBGenHelper::emitMessageTypes() const {
  if (const vqmsg::MsgCGReservoir* reservoir = contextOf(info_).getMsgCGReservoir())
    reservoir->printMsgCGTypes(info_->bd);
}

void DoZVBGenHelper::emitDataTypes() const {
  const ZVBCG::ZVBContext& context = contextOf(info_);
  if (!VQFEAT_VQCGDirectEmit.isOn() || info_->suppressEmission)
    return;
  VQCGFileRepositoryEmitter::EmitDataTypes(&context);
}

void DoZVBGenHelper::emitModelClassDefinition() const {
  if (!info_->suppressEmission)
    classEmitterOf(info_).emitClassType();
}

void DoZVBGenHelper::emitSystemHierarchyComments() const {
  const ZVBCG::ZVBContext& context = contextOf(info_);
  if (!VQFEAT_VQCGDirectEmit.isOn() || info_->suppressEmission)
    return;
  VQCGFileRepositoryEmitter::EmitSystemHierarchyComment(&context);
}

vqsvDiagnosticImpl* DoZVBGenHelper::checkRootVarGroupsLeadToSingleAndMultiInstanceStructs() const {
  // The first implementation seen for a group stands; the first root var group that disagrees is reported. The two
  // variants of a polymorphic group go by the name that the user gave them both.
  std::map<std::string, CoderGroupImplementation> implementations;
  for (const ZVBCG::ZVBCGVarGroup* group : contextOf(info_).getVequorGlobalVarGroups()) {
    const CoderDataGroup* coderGroup = group ? group->getCoderDataGroup() : nullptr;
    if (!coderGroup || group->parentGroup() || group->isEmpty() || !group->packageAsStruct() ||
        !coderGroup->isPolymorphic())
      continue;
    const std::string& name = coderGroup->userProvidedName;
    const auto [found, isNew] = implementations.emplace(name, coderGroup->getImplementationType());
    if (!isNew && found->second != coderGroup->getImplementationType())
      return vqsvCreateDiagnostic(ZVB::codeGen::CoderGroupLeadsToSingleAndMultiInstance(name));
  }
  return nullptr;
}

void DoZVBGenHelper::finalizeFilePackaging() const {
  FilePackagingHelper(info_).finalizeFilePackaging();
}

} // namespace VQCG
