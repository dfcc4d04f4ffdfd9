// The model-level tables of the full record file. Every index that another record holds ("DataTypeIdx", "TID",
// "ModelParameterIdx", a block output's or work vector's record index, "VarGroupIdx") is a position in one of them.
#include "build/records/RecordFile.h"
#include "cgmodel/CGModel.h"
#include "cgmodel/coder_groups/CoderDataGroup.h"
#include "cgmodel/coder_groups/CoderGroupManager.h"
#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQCompBD.h"
#include "engine/diagram/VQRootBD.h"
#include "engine/parameters/AggParamTable.h"
#include "engine/parameters/vqParam.h"
#include "engine/rates/CompileService.h"
#include "engine/rates/RateTable.h"
#include "engine/types/DataType.h"
#include "engine/types/DataTypeTable.h"
#include "ir/Printer.h"
#include "ir_context/ZVBContext.h"
#include "ir_context/types/ZVBTypeContext.h"
#include "ir_context/var_groups/ZVBCGVarGroup.h"
#include "records/NumberText.h"
#include "vqcg_impl/coder_groups/CoderGroupUtils.h"
#include "vqcg_impl/records/WorkVectors.h"
#include "vqcg_impl/writer/BdWriteInfo.h"
#include "vqcg_impl/zvbcg/ZVBCGIndex.h"

namespace host {
namespace {

using Writer = vqs::writer::blockDiagram;

// Runs through every id from 0, so a record's position, its "Id" and the "DataTypeIdx" of other
// records are the same number.
void writeDataTypes(Writer& writer, const DataTypeTable& types) {
  writer.wrElement("DataTypes", [&] {
    writer.wrIntegerParam("NumDataTypes", types.getNumDataTypes());
    for (DTypeId id = 0; id < types.getNumDataTypes(); ++id) {
      const VQTypeSys::DataType& type = types.getDataType(id);
      writer.wrElement("DataType", [&] {
        writer.wrIntegerParam("Id", id);
        writer.wrStringParam("Name", type.name);
        writer.wrIntegerParam("Size", type.size);
        // Types that are neither alias nor enum have no such field, so a reader must allow for its
        // absence.
        if (type.isAlias() || type.isEnum())
          writer.wrIntegerParam("IdAliasedThruTo", type.aliasedThruTo);
        writer.wrIntegerParam("NumElements", type.getNumElements());
      });
    }
  });
}

// The position in the rate table is the TID that block records refer to, so the order of the table
// must be kept.
void writeSampleTimes(Writer& writer, const RateTable& rates) {
  writer.wrElement("SampleTimes", [&] {
    writer.wrIntegerParam("NumSampleTimes", rates.size());
    for (int tid = 0; tid < rates.size(); ++tid) {
      const Rate* rate = rates[tid];
      writer.wrElement("SampleTime", [&] {
        writer.wrIntegerParam("TID", tid);
        // Period and offset go out unquoted, as the number text that BdDbl makes.
        writer.wrUnquotedParam("Period", BdDbl(rate->period()));
        writer.wrUnquotedParam("Offset", BdDbl(rate->offset()));
      });
    }
  });
}

void writeModelParameters(Writer& writer, const vqAggParamTable* table) {
  writer.wrElement("ModelParameters", [&] {
    // A missing table is written like an empty one: the element is still there, with a count of 0.
    const int count = table ? vq::count(table->table) : 0;
    writer.wrIntegerParam("NumParameters", count);
    for (int index = 0; index < count; ++index) {
      const vqAggParamTableEl& element = table->table[index];
      writer.wrElement("Parameter", [&] {
        writer.wrIntegerParam("ModelParameterIdx", index);
        writer.wrStringParam("Identifier", element.identifier);
        writer.wrIntegerParam("Section", static_cast<int>(element.section));
        // An element without a linked parameter keeps its record and lacks only these two fields.
        // Skipping the record would break the match between "ModelParameterIdx" and the record's
        // position.
        if (const vqParam* parameter = element.paramLink) {
          writer.wrIntegerParam("DataTypeIdx", gsp_dataTypeId(parameter));
          writer.wrIntegerParam("Width", gsp_width(parameter));
        }
      });
    }
  });
}

/// The block, port or work vector that owns a record, as "System" and "Block" records number it.
void writeOwner(Writer& writer, const VQBlock* block, int index) {
  // The index is the port or work vector number within the block. Output 1 of block 5 in system 2
  // gives 2, 5, 1.
  const ZVBCGIndex::ZVBCG_BlockIndex owner = ZVBCGIndex::GetZVBBlockIndex(block);
  writer.wrIntegerVector("SigSrc", owner.systemIdx, owner.blockIdx, index);
}

// These records carry no index of their own. A reader finds one by counting, so each buffer has to
// give exactly one record, in table order.
void writeBlockOutputs(Writer& writer, const BlockIOTable& table) {
  writer.wrElement("BlockOutputs", [&] {
    writer.wrIntegerParam("NumBlockOutputs", vq::count(table.buffers));
    for (const vqBlockIOBuffer& buffer : table.buffers)
      writer.wrElement("BlockOutput", [&] {
        writer.wrStringParam("Identifier", buffer.name);
        writer.wrIntegerParam("Section", static_cast<int>(buffer.section));
        // The id doubles as the position of the type's record in "DataTypes".
        writer.wrIntegerParam("DataTypeIdx", buffer.port->getDataType().id);
        writer.wrIntegerParam("Width", buffer.port->getCompDimsWidth());
        writeOwner(writer, buffer.getBlock(), buffer.getPortIndex());
      });
  });
}

// Goes through the table twice: first the library is given each record number, then the records
// are written in the same order. As with block outputs, the position is the only index, and the
// "DWorkIdx" of a block's work vector refers to it.
void writeWorkVectors(Writer& writer, const VQCompBD& compiled) {
  const std::vector<vqDWorkMap>& table = compiled.dworkMap;
  // The templates lose the storage of work vectors that the IR keeps elsewhere; the library says which.
  for (int record = 0; record < vq::count(table); ++record)
    VQCG::FcnSetOptimizedAwayInPGT(&compiled, record);
  writer.wrElement("DWorks", [&] {
    writer.wrIntegerParam("NumDWorks", vq::count(table));
    for (const vqDWorkMap& entry : table) {
      const vqDWorkRec& dwork = entry.record();
      writer.wrElement("DWork", [&] {
        writer.wrStringParam("Name", dwork.name);
        writer.wrStringParam("Identifier", dwork.identifier);
        writer.wrIntegerParam("DataTypeIdx", dwork.dataType.id);
        writer.wrIntegerParam("Width", dwork.width);
        writeOwner(writer, entry.block, entry.dworkIdx);
      });
    }
  });
}

void writeVarGroups(Writer& writer, ZVBCG::ZVBContext& context) {
  const std::vector<ZVBCG::ZVBCGVarGroup*>& groups = context.getVequorGlobalVarGroups();
  writer.wrElement("VarGroups", [&] {
    // Counts the slots, null ones included, while the loop below writes no record for a null slot.
    // Three slots with the middle one null give a count of 3 and two records, so a group is to be
    // found by its "VarGroupIdx", not by counting records.
    writer.wrIntegerParam("NumVarGroups", vq::count(groups));
    for (const ZVBCG::ZVBCGVarGroup* group : groups) {
      if (!group)
        continue;
      writer.wrElement("VarGroup", [&] {
        writer.wrIntegerParam("VarGroupIdx", group->getIndex());
        writer.wrStringParam("Name", group->name());
        writer.wrStringParam("Category", group->getCategoryString());
        writer.wrStringParam("InstanceName", group->names().structureInstanceName);
        writer.wrStringParam("TypeName", group->names().structureTypeName);
        writer.wrIntegerParam("SysIdx", group->getSystemIdx());
        // A group without a parent gets -1, which cannot be mistaken for the first group's index
        // of 0.
        writer.wrIntegerParam("ParentVarGroupIdx",
                              group->getParentVarGroup() ? group->getParentVarGroup()->getIndex() : -1);
        writer.wrIntegerParam("PackageAsStruct", group->packageAsStruct() ? 1 : 0);
        writer.wrIntegerParam("NumVarGroupElements", vq::count(group->getElements()));
        // Called while the group's element is still open, so that what the group adds lands inside
        // its own record.
        group->WriteExtraInfoToZVBFile(&context);
      });
    }
  });
}

// Opens no element of its own, so the count stands directly in whatever element the caller has
// open. A null model, or one without a group manager, gives a count of 0 and no groups.
void writeCoderDataGroups(Writer& writer, const VQCG::CGModel* model) {
  const VQCG::CoderGroupManager* groups = model ? model->getCoderGroupManager() : nullptr;
  const int count = groups ? groups->getNumCoderDataGroups() : 0;
  writer.wrIntegerParam("NumCoderDataGroups", count);
  // Each group writes its own record and is handed no writer here.
  for (int index = 0; index < count; ++index)
    groups->getCoderDataGroup(index)->WriteToZVBFile();
}

} // namespace

// Reads the type context through the root diagram, where installIRServices puts it; that must have
// happened before, as the pointer is not checked. The table is written apart from those of
// writeModelRecords.
void writeIRTypes(ZVBInfo& info) {
  Writer& writer = *getRecordWriter(&info);
  const ZVBCG::ZVBTypeContext& types = *info.bd->getZVBTypeContext();
  writer.wrElement("CGTypes", [&] {
    // The count goes out before the records, so nothing in the loop may add a type to the context.
    writer.wrIntegerParam("NumCGTypes", vq::count(types.getCGTypes()));
    for (int index = 0; index < vq::count(types.getCGTypes()); ++index) {
      const CG::Type* type = types.getCGTypeForIndex(index);
      writer.wrElement("CGType", [&] {
        writer.wrIntegerParam("Index", index);
        writer.wrStringParam("Name", CG::toString(type));
        // Links the IR type back to the model's data types, whereas "Index" is its position among
        // the IR types.
        writer.wrIntegerParam("DataTypeIdx", types.getVQIndexForCGType(type));
      });
    }
  });
}

// The order of the calls is the order of the tables in the file. Both the root and the compiled
// diagram must be set in the info, as they are dereferenced unchecked.
void writeModelRecords(ZVBInfo& info) {
  Writer& writer = *getRecordWriter(&info);
  VQRootBD& root = *info.bd;
  VQCompBD& compiled = *info.cbd;
  writeDataTypes(writer, *root.getDataTypeTable());
  // Takes the root's table of rates, whose positions become the TIDs.
  writeSampleTimes(writer, compiled.stoService().rootTsTable());
  writeModelParameters(writer, compiled.getParamRefTable());
  writeBlockOutputs(writer, compiled.blockIO);
  writeWorkVectors(writer, compiled);
  writeVarGroups(writer, *root.getZVBContext());
  writeCoderDataGroups(writer, VQCG::getCastedCGModel(&root));
}

} // namespace host
