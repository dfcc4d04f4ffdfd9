// Numeric data as vector and matrix fields.

#include "vqcg_impl/writer/TypedValues.h"

#include "numeric/Array.h"
#include "records/NumberText.h"
#include "support/Diagnostics.h"
#include "support/messages/Messages.h"
#include "vqcg_impl/writer/BdWriteInfo.h"

namespace {

using zvb::writer::detail::formatComplex;

/// Gives the text of each element of typed data.
struct TypedElements {
  // With expand set, element 0 stands in for every index, so one value fills the whole vector or
  // matrix. Complex data comes in two layouts: with im given, element 3 is re[3] and im[3]; with
  // im null, the parts alternate in re, so element 3 is re[6] and re[7].
  std::string operator()(std::int64_t element) const {
    const std::int64_t index = expand ? 0 : element;
    if (!isComplex)
      return part(re, index);
    return im ? formatComplex(part(re, index), part(im, index))
              : formatComplex(part(re, 2 * index), part(re, 2 * index + 1));
  }
  std::string part(const void* data, std::int64_t index) const { return BdDataType(data, index, type, bd); }

  const void* re;
  // Read only when isComplex is set; null then means that re holds both parts interleaved.
  const void* im;
  DTypeId type;
  bool isComplex;
  bool expand;
  const VQRootBD* bd;
};

/// The same for an array, whose class it checks.
auto arrayElements(std::string_view name, const krArray* value) {
  // Refuses a null array, one without data and a complex one that is not numeric, so the returned
  // function can read elements without checking again.
  if (!value || !value->hasData() || (value->isComplex() && !value->isNumeric()))
    vq::throwError(Vequor::Platform::UnsupportedArrayClass(name, krClassName(krGetClassID(value))));
  // The function keeps the bare pointer, so the array must outlive it. Complex elements are
  // addressed as interleaved parts: element 2 is read from positions 4 and 5.
  return [value](std::int64_t index) {
    return value->isComplex() ? formatComplex(BdArrayElement(value, 2 * index), BdArrayElement(value, 2 * index + 1))
                              : BdArrayElement(value, index);
  };
}

vqs::writer::blockDiagram* checkedWriter(const BdWriteInfo* wrInfo) {
  zvb::writer::detail::checkWriterAndParamName(wrInfo->getWriter());
  return wrInfo->getWriter();
}

// textOf maps a zero-based index to the element's text. A width of zero or less adds no element,
// yet the vector is still written.
void writeVector(vqs::writer::blockDiagram* writer, std::string_view name, std::int64_t width, const auto& textOf) {
  vqsWriterVectorBuilder vector(name);
  for (std::int64_t index = 0; index < width; ++index)
    vector.addElement(textOf(index));
  vector.write(writer);
}

void writeMatrix(vqs::writer::blockDiagram* writer, std::string_view name, std::int64_t nRows, std::int64_t nCols,
                 const auto& textOf) {
  vqsWriterMatrixBuilder matrix(name);
  // The column count is set apart from the rows, so a matrix of 0 rows and 3 columns still passes
  // on 3. A negative count becomes 0.
  matrix.setNumColumns(std::max<std::int64_t>(nCols, 0));
  for (std::int64_t row = 0; row < nRows; ++row) {
    matrix.startRow();
    // The data is stored column by column but written row by row: in a 2 by 3 matrix, row 1 takes
    // elements 1, 3 and 5.
    for (std::int64_t column = 0; column < nCols; ++column)
      matrix.addElement(textOf(row + column * nRows));
  }
  matrix.write(writer);
}

} // namespace

void deprecated::wrDataTypeVectParam(BdWriteInfo* wrInfo, std::string_view name, const void* re, const void* im,
                                     int width, DTypeId type, bool isComplex, bool expand) {
  writeVector(checkedWriter(wrInfo), name, width, TypedElements{re, im, type, isComplex, expand, wrInfo->getRootBD()});
}

void deprecated::wrDataType2dMatrix(BdWriteInfo* wrInfo, std::string_view name, const void* re, const void* im,
                                    int nRows, int nCols, DTypeId type, bool isComplex, bool expand) {
  vqs::writer::blockDiagram* writer = checkedWriter(wrInfo);
  // A matrix with no rows or no columns is written as an empty vector here, whereas
  // zvb::writer::matrix passes such a shape to the matrix builder.
  if (nRows == 0 || nCols == 0)
    return writer->wrEmptyVector(name);
  writeMatrix(writer, name, nRows, nCols, TypedElements{re, im, type, isComplex, expand, wrInfo->getRootBD()});
}

vqsvDiagnosticImpl* deprecated::BdWriteDataTypeVectParam(BdWriteInfo* wrInfo, std::string_view name, const void* re,
                                                         const void* im, int width, DTypeId type, bool isComplex,
                                                         bool expand) {
  return vq::catchDiagnostic([&] { wrDataTypeVectParam(wrInfo, name, re, im, width, type, isComplex, expand); });
}

vqsvDiagnosticImpl* deprecated::BdWriteDataType2dMatParam(BdWriteInfo* wrInfo, std::string_view name, const void* re,
                                                          const void* im, int nRows, int nCols, DTypeId type,
                                                          bool isComplex, bool expand) {
  return vq::catchDiagnostic([&] { wrDataType2dMatrix(wrInfo, name, re, im, nRows, nCols, type, isComplex, expand); });
}

void zvb::writer::vector(BdWriteInfo* wrInfo, std::string_view name, const krArray* value) {
  vqs::writer::blockDiagram* writer = checkedWriter(wrInfo);
  // This must come before isVector, because it is what turns away a null array.
  const auto elements = arrayElements(name, value);
  if (!value->isVector())
    vq::throwError(Vequor::Platform::ArrayIsNoVector(name));
  writeVector(writer, name, value->getNumberOfElements(), elements);
}

void zvb::writer::matrix(BdWriteInfo* wrInfo, std::string_view name, const krArray* value) {
  vqs::writer::blockDiagram* writer = checkedWriter(wrInfo);
  const auto elements = arrayElements(name, value);
  writeMatrix(writer, name, value->getM(), value->getN(), elements);
}

std::string zvb::writer::detail::formatComplex(std::string re, std::string im) {
  const std::string quote = re.starts_with('"') ? "\"" : "";
  // Quoted parts lose their own quotes to blanks, and one pair then encloses the whole: "1" and
  // "2" become " 1 + 2 i". Only re is tested, so both parts must be quoted alike. Unquoted 3 and
  // -4 give 3-4i, the minus sign serving as the joint.
  if (!quote.empty())
    re.front() = re.back() = im.front() = im.back() = ' ';
  return quote + re + (im.starts_with('-') ? "" : "+") + im + "i" + quote;
}
