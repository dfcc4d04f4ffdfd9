// Reads, writes and subtracts numbers in their stored form.
#include "engine/types/FixedPoint.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace FXP {
namespace {

using StoredBits = unsigned __int128;

constexpr int kHalfFractionBits = 10;
// The exponent of the last place of the smallest halves: the bit pattern 1 stands for 2^-24.
constexpr int kHalfMinExponent = -24;
constexpr std::uint16_t kHalfSign = 0x8000;
constexpr std::uint16_t kHalfInfinity = 0x7c00;
constexpr std::uint16_t kHalfNaN = 0x7e00;

template <class T>
T loadAs(const void* data) {
  // Copying the bytes lets `data` have any alignment, which reading through a cast pointer would
  // not.
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

template <class T>
void storeAs(T value, void* data) {
  std::memcpy(data, &value, sizeof value);
}

double halfToDouble(std::uint16_t bits) {
  const int magnitude = bits & ~kHalfSign;
  const int exponent = magnitude >> kHalfFractionBits;
  const int fraction = magnitude & ((1 << kHalfFractionBits) - 1);
  // Subnormal values and zero have no leading one, so the fraction alone counts, in units of
  // 2^-24.
  double value = std::ldexp(fraction, kHalfMinExponent);
  // Must come before the test of the exponent, since infinity and NaN have a non-zero exponent
  // field too. For an ordinary number such as 0x3c00, exponent 15 and fraction 0 give 1024 * 2^-10
  // = 1.
  if (magnitude >= kHalfInfinity)
    value = fraction ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
  else if (exponent != 0)
    value = std::ldexp(fraction + (1 << kHalfFractionBits), exponent - 1 + kHalfMinExponent);
  return bits & kHalfSign ? -value : value;
}

std::uint16_t doubleToHalf(double value) {
  if (std::isnan(value))
    return kHalfNaN;
  // The cap of 2^16 encodes as infinity: the last place is 2^6, so (6 + 24) << 10 plus 1024 gives
  // 0x7c00. Larger numbers and infinity itself thus need no case of their own.
  const double magnitude = std::min(std::fabs(value), 65536.0);
  // The floor of 1e-10 keeps zero away from `ilogb`, and the outer `max` gives small numbers the
  // fixed last place of subnormals. For 1.0 the last place is 2^-10, and (14 << 10) + 1024 gives
  // 0x3c00.
  const int lastPlace = std::max(std::ilogb(std::max(magnitude, 1e-10)) - kHalfFractionBits, kHalfMinExponent);
  // The leading one, and a fraction that rounds up to it, carry into the exponent field.
  const int bits = ((lastPlace - kHalfMinExponent) << kHalfFractionBits) +
                   static_cast<int>(std::nearbyint(std::ldexp(magnitude, -lastPlace)));
  return static_cast<std::uint16_t>(bits | (std::signbit(value) ? kHalfSign : 0));
}

// Keeps the low `wordLength` bits by shifting them to the top and back. The shift back copies the
// sign bit for a signed type and brings in zeros for an unsigned one: in 8 bits, 200 becomes -56
// or stays 200. A word length of 0 is not allowed, as it would shift by all 128 bits.
DataValue::StoredInteger wrapToWord(StoredBits bits, const DataType& type) {
  const int unused = DataType::kMaxWordLength - type.wordLength;
  if (type.isSigned)
    return static_cast<DataValue::StoredInteger>(bits << unused) >> unused;
  return static_cast<DataValue::StoredInteger>(bits << unused >> unused);
}

// Expects a value that is already rounded. The range is checked before the cast, because
// converting a double that does not fit the integer is undefined. For signed 8 bits the limit is
// 128: 200 gives 127, and -200 gives ~127 = -128.
DataValue::StoredInteger saturateToWord(double value, const DataType& type) {
  const int magnitudeBits = type.wordLength - (type.isSigned ? 1 : 0);
  const double limit = std::ldexp(1.0, magnitudeBits);
  // A signed word of one bit has no magnitude bits, and the shift would then be by 128, which is
  // undefined.
  const StoredBits largest = magnitudeBits == 0 ? 0 : ~StoredBits{0} >> (DataType::kMaxWordLength - magnitudeBits);
  if (value >= limit)
    return wrapToWord(largest, type);
  if (value >= 0)
    return wrapToWord(static_cast<StoredBits>(value), type);
  // NaN fails both comparisons above and ends up here, as do negative numbers for an unsigned
  // type.
  if (std::isnan(value) || !type.isSigned)
    return 0;
  return value <= -limit ? wrapToWord(~largest, type) : static_cast<DataValue::StoredInteger>(value);
}

} // namespace

double DataType::totalSlope() const {
  return std::ldexp(slopeAdjustment, fixedExponent);
}

int DataType::sizeofCompact() const {
  // A word of 12 bits takes 2 bytes; one of 24 bits needs 3 and is given 4.
  return static_cast<int>(std::bit_ceil(static_cast<unsigned>(wordLength + 7) / 8));
}

DataValue DataValue::fromCompact(const DataType& type, const void* data) {
  DataValue value;
  value.type_ = type;
  switch (type.kind) {
  case NumericKind::Double: value.real_ = loadAs<double>(data); break;
  case NumericKind::Single: value.real_ = loadAs<float>(data); break;
  case NumericKind::Half: value.real_ = halfToDouble(loadAs<std::uint16_t>(data)); break;
  case NumericKind::Boolean: value.stored_ = loadAs<std::uint8_t>(data) != 0; break;
  case NumericKind::Fixed: {
    StoredBits bits = 0;
    std::memcpy(&bits, data, type.sizeofCompact());
    // Drops bits above the word and extends the sign over all 128 bits, so `stored_` can be used
    // as a plain integer.
    value.stored_ = wrapToWord(bits, type);
  }
  }
  return value;
}

DataValue DataValue::fromDouble(const DataType& type, double number) {
  DataValue value;
  value.type_ = type;
  switch (type.kind) {
  case NumericKind::Double: value.real_ = number; break;
  case NumericKind::Single: value.real_ = static_cast<float>(number); break;
  // The trip through the half format leaves in `real_` the rounded number, the same one that a
  // later `fromCompact` would read back.
  case NumericKind::Half: value.real_ = halfToDouble(doubleToHalf(number)); break;
  case NumericKind::Boolean: value.stored_ = number != 0; break;
  // Halves round away from zero. With slope 0.125 and no bias, 3.3 becomes 26.4, is stored as 26
  // and reads back as 3.25.
  case NumericKind::Fixed: value.stored_ = saturateToWord(std::round((number - type.bias) / type.totalSlope()), type);
  }
  return value;
}

DataValue DataValue::minus(const DataValue& a, const DataValue& b, const DataType& resultType) {
  if (!resultType.isFixed())
    return fromDouble(resultType, a.toDouble() - b.toDouble());
  DataValue difference;
  difference.type_ = resultType;
  // Subtracts unsigned, where overflow is defined, and then wraps: 3 - 5 gives -2 in signed 8 bits
  // and 254 in unsigned 8 bits.
  difference.stored_ = wrapToWord(static_cast<StoredBits>(a.stored_) - static_cast<StoredBits>(b.stored_), resultType);
  return difference;
}

double DataValue::toDouble() const {
  if (!type_.isFixed() && type_.kind != NumericKind::Boolean)
    return real_;
  // An unsigned word of 128 bits can have its top bit set, which makes the signed `stored_`
  // negative, so it is converted back to unsigned first.
  const double stored =
      type_.isSigned ? static_cast<double>(stored_) : static_cast<double>(static_cast<StoredBits>(stored_));
  return stored * type_.totalSlope() + type_.bias;
}

void DataValue::toCompact(void* data) const {
  switch (type_.kind) {
  case NumericKind::Double: return storeAs(real_, data);
  case NumericKind::Single: return storeAs(static_cast<float>(real_), data);
  case NumericKind::Half: return storeAs(doubleToHalf(real_), data);
  case NumericKind::Boolean:
  case NumericKind::Fixed: std::memcpy(data, &stored_, type_.sizeofCompact());
  }
}

} // namespace FXP

bool fxpBreakPointsCheckEvenSpace(std::span<const FXP::DataValue> values) {
  const auto step = [&](std::size_t i) {
    const FXP::DataValue& previous = values[i - 1];
    // Fixed-point steps are compared as integers, since doubles could hide a difference in long
    // words. Other kinds compare rounded doubles: 0, 0.1, 0.2, 0.3 is not even, because 0.3 - 0.2
    // is slightly less than 0.1.
    if (!previous.type().isFixed())
      return std::pair(FXP::StoredBits{0}, values[i].toDouble() - previous.toDouble());
    return std::pair(static_cast<FXP::StoredBits>(values[i].storedInteger()) - previous.storedInteger(), 0.0);
  };
  // Fewer than three values have at most one step and count as even.
  for (std::size_t i = 2; i < values.size(); ++i)
    if (step(i) != step(1))
      return false;
  return true;
}
