#include "support/Checksum.h"

#include "support/Diagnostics.h"
#include "support/Strings.h"

#include <fmt/format.h>
#include <md5.h>

#include <bit>
#include <utility>

static_assert(std::endian::native == std::endian::little, "checksums are defined on little-endian bytes");

namespace {

using DigestBytes = std::array<std::uint8_t, MD5_DIGEST_LENGTH>;

} // namespace

std::string vqChecksumValue::toHex() const {
  return fmt::format("{:02x}", fmt::join(std::bit_cast<DigestBytes>(words), ""));
}

vqChecksumRec::vqChecksumRec() : state_(std::make_unique<MD5Context>()) {
  MD5Init(state_.get());
}

vqChecksumRec::~vqChecksumRec() = default;

void vqChecksumRec::addBytes(std::span<const std::byte> bytes) {
  MD5Update(state_.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void vqChecksumRec::addDelimited(std::string_view text) {
  add(text.size());
  add(text);
}

vqChecksumValue vqChecksumRec::getValueAndReset() {
  DigestBytes digest;
  MD5Final(digest.data(), state_.get());
  MD5Init(state_.get());
  return std::bit_cast<vqChecksumValue>(digest);
}

vqChecksumInfoValue vqChecksumInfoRec::getValueAndReset() {
  return {vqChecksumRec::getValueAndReset(), std::exchange(marker, false), std::exchange(blockers, {})};
}

std::string vqChecksumInfoRec::textOf(double number) {
  return fmt::to_string(number);
}

std::string vqChecksumInfoRec::textOf(std::u16string_view text) {
  return vq::toUtf8(text);
}

void vqChecksumInfoRec::describe(std::string_view object, int descriptionCode, std::string_view value) {
  std::string line = fmt::format("checksum item {} of '{}': {}", descriptionCode, object, value);
  if (printDescriptions)
    vq::console() += line + '\n';
  if (saveDescriptions)
    descriptions.push_back(std::move(line));
}

void vqChecksumInfoRec::inheritBlockers(const vqChecksumInfoValue& value) {
  marker = marker || value.marker;
  blockers.insert(blockers.end(), value.blockers.begin(), value.blockers.end());
}

char checksumCharacter(const vqChecksumValue& checksum, int position) {
  constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr std::size_t kNumLetters = 52;

  vqChecksumRec stream;
  stream.add(checksum);
  stream.add(position);
  return kAlphabet[stream.getValueAndReset().words[0] % (position == 0 ? kNumLetters : kAlphabet.size())];
}

std::string generateChecksumString(const vqChecksumValue& checksum, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text += checksumCharacter(checksum, i);
  return text;
}
