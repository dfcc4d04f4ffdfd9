/*
 * Computes MD5 digests from content that arrives in pieces of any size. Bytes that do not fill a
 * block wait in the object until later ones complete it, and finishing pads what is left, returns
 * the digest and resets the stream for the next one. The describing variant carries a marker and
 * blockers along with the digest, and the text functions at the end turn a digest into characters.
 */
#include "support/Checksum.h"

#include "support/Diagnostics.h"
#include "support/Strings.h"

#include <fmt/format.h>
#include <md5.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

static_assert(std::endian::native == std::endian::little, "checksums are defined on little-endian bytes");

namespace {

using DigestBytes = std::array<std::uint8_t, MD5_DIGEST_LENGTH>;

} // namespace

std::string vqChecksumValue::toHex() const {
  return fmt::format("{:02x}", fmt::join(std::bit_cast<DigestBytes>(words), ""));
}

void vqChecksumRec::consume(const std::byte* block) {
  static_assert(kBlockSize == MD5_BLOCK_LENGTH);
  MD5Transform(state_.data(), reinterpret_cast<const std::uint8_t*>(block));
}

void vqChecksumRec::addBytes(std::span<const std::byte> bytes) {
  // With 60 bytes waiting and 70 added, 4 complete the waiting block, 64 are digested straight
  // from the caller's memory and 2 are kept.
  const std::size_t used = length_ % kBlockSize;
  length_ += bytes.size();
  if (used != 0) {
    const std::size_t taken = std::min(bytes.size(), kBlockSize - used);
    // Nothing is taken only when the input is empty, and its data pointer may then be null, which
    // memcpy does not allow.
    if (taken != 0)
      std::memcpy(pending_.data() + used, bytes.data(), taken);
    if (used + taken < kBlockSize)
      return;
    consume(pending_.data());
    bytes = bytes.subspan(taken);
  }
  for (; bytes.size() >= kBlockSize; bytes = bytes.subspan(kBlockSize))
    consume(bytes.data());
  if (!bytes.empty())
    std::memcpy(pending_.data(), bytes.data(), bytes.size());
}

void vqChecksumRec::addDelimited(std::string_view text) {
  // The length keeps "ab", "c" apart from "a", "bc".
  add(text.size());
  add(text);
}

vqChecksumValue vqChecksumRec::getValueAndReset() {
  // A one bit, zeros up to the last eight bytes of a block, and the length in bits in those.
  constexpr std::size_t kLengthPlace = kBlockSize - sizeof(std::uint64_t);
  const std::uint64_t bits = length_ * 8;
  std::size_t used = length_ % kBlockSize;
  pending_[used++] = std::byte{0x80};
  // With 55 bytes waiting, the marker byte brings this to 56 and the length still fits behind it.
  // With 56 it comes to 57, so this block is filled up and the length goes into another.
  if (used > kLengthPlace) {
    std::fill(pending_.begin() + static_cast<std::ptrdiff_t>(used), pending_.end(), std::byte{0});
    consume(pending_.data());
    used = 0;
  }
  std::fill(pending_.begin() + static_cast<std::ptrdiff_t>(used), pending_.begin() + kLengthPlace, std::byte{0});
  std::memcpy(pending_.data() + kLengthPlace, &bits, sizeof bits);
  consume(pending_.data());

  const vqChecksumValue value{state_};
  state_ = kInitialState;
  // The waiting bytes need no clearing: at length zero they are overwritten before they are read.
  length_ = 0;
  return value;
}

vqChecksumInfoValue vqChecksumInfoRec::getValueAndReset() {
  // The listing switches and the saved descriptions outlast the reset.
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
  // Position 0 draws from the 52 letters alone. A first word of 60 gives 60 % 52 = 8, an 'i',
  // there, and 60 % 62 = 60, an '8', at a later position.
  return kAlphabet[stream.getValueAndReset().words[0] % (position == 0 ? kNumLetters : kAlphabet.size())];
}

std::string generateChecksumString(const vqChecksumValue& checksum, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text += checksumCharacter(checksum, i);
  return text;
}
