// Reads the value of a parameter or variable into the layout of its data type.
#pragma once

#include "engine/parameters/VqArray.h"
#include "load/Reader.h"

namespace host {

/// The value that `description` gives with its keys "value", "imag", "type" and "dims". What it leaves out follows from
/// `like` if there is one, or else from the value itself.
///
///   2.5, true, "text"       a double, a Boolean, a string; a single value fills all of "dims"
///   [1, 2, 3]               the elements, column by column
///   [[1, 2], [3, 4]]        a matrix, row by row
///   "Red"                   a literal of an enumeration, which can also be given by its value
///   {"gain": 2}             a structure; a field left out has its default, and a pointer field holds its data
VqArray readValue(Reader& reader, const Node& description, const VqArray* like = nullptr);

/// `value`, which need not be under a key "value", with the type and shape of `like`.
VqArray readValueLike(Reader& reader, const Node& value, const VqArray& like);

/// The entry of the model's symbolic dimensions table for a list of expressions over its dimension symbols, such as
/// ["A", "2*B"], that spells the `dims` of a port, an element or a work vector, as `owner` says: one expression for
/// each size, which it must give under the symbols' values wherever the size is known. A failure otherwise.
int readSymbolicDims(Reader& reader, const Node& expressions, const DimsInfo& dims, std::string_view owner);
/// The same for a value of the dimensions `dims`, whose sizes of 1 the expressions may leave out or add.
int readSymbolicValueDims(Reader& reader, const Node& expressions, const DimsInfo& dims);

/// The numbers of `value` in another numeric type.
VqArray convertValue(Reader& reader, const Node& typeName, const VqArray& value);

} // namespace host
