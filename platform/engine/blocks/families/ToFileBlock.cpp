/*
 * Writes a seed file that describes the block's first input as a time series with a data type and
 * a unit but no samples yet.
 */
#include "engine/blocks/families/ToFileBlock.h"

#include "engine/blocks/VQBlock.h"
#include "engine/diagram/VQRootBD.h"
#include "records/RecordWriter.h"
#include "support/OutputFiles.h"

#include <sstream>

void writeToFileSeed(const VQBlock* block, const std::string& name) {
  const VQRootBD* bd = block->getGrBlockDiagram();
  const vqPort* input = block->getInputPort(0);
  // The record is composed in memory and handed over whole, so the output file is written in one
  // call.
  std::ostringstream out;
  vqs::writer::blockDiagram writer(out);
  writer.wrElement("Timeseries", [&] {
    writer.wrStringParam("DataType", DtGetDataTypeName(bd->getDataTypeTable(), DtIdOrDouble(input->getDataType())));
    writer.wrStringParam("Unit", bd->getUnitTable()->getUserSpecifiedUnitExpr(input->getCompUnitId()));
    writer.wrIntegerParam("NumSamples", 0);
  });
  vq::outputFiles().write(name, std::move(out).str());
}
