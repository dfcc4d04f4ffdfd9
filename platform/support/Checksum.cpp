#include "support/Checksum.h"

#include "support/Diagnostics.h"
#include "support/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

static_assert(std::endian::native == std::endian::little, "checksums are defined on little-endian bytes");

namespace {

using DigestBytes = std::array<std::uint8_t, 16>;

/// The additive constants of the 64 steps, from the sines of 1 to 64.
constexpr std::array<std::uint32_t, 64> kSines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

/// The left rotations of the steps, four for each of the four rounds.
constexpr std::array<int, 16> kRotations = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

} // namespace

std::string vqChecksumValue::toHex() const {
  return fmt::format("{:02x}", fmt::join(std::bit_cast<DigestBytes>(words), ""));
}

void vqChecksumRec::consume(const std::byte* block) {
  std::array<std::uint32_t, 16> words;
  std::memcpy(words.data(), block, kBlockSize);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  // Each of the 64 steps mixes one word of the block into `a` and turns the four around.
  const auto step = [&](int i, std::uint32_t mixed, int word) {
    const std::uint32_t sum = a + mixed + kSines[i] + words[word];
    a = d;
    d = c;
    c = b;
    b += std::rotl(sum, kRotations[i / 16 * 4 + i % 4]);
  };
#pragma clang loop unroll(full)
  for (int i = 0; i < 16; ++i)
    step(i, d ^ (b & (c ^ d)), i); // b ? c : d, bit by bit
#pragma clang loop unroll(full)
  for (int i = 16; i < 32; ++i)
    step(i, c ^ (d & (b ^ c)), (5 * i + 1) % 16); // d ? b : c
#pragma clang loop unroll(full)
  for (int i = 32; i < 48; ++i)
    step(i, b ^ c ^ d, (3 * i + 5) % 16);
#pragma clang loop unroll(full)
  for (int i = 48; i < 64; ++i)
    step(i, c ^ (b | ~d), (7 * i) % 16);
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void vqChecksumRec::addBytes(std::span<const std::byte> bytes) {
  const std::size_t used = length_ % kBlockSize;
  length_ += bytes.size();
  if (used != 0) {
    const std::size_t taken = std::min(bytes.size(), kBlockSize - used);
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
  add(text.size());
  add(text);
}

vqChecksumValue vqChecksumRec::getValueAndReset() {
  // A one bit, zeros up to the last eight bytes of a block, and the length in bits in those.
  constexpr std::size_t kLengthPlace = kBlockSize - sizeof(std::uint64_t);
  const std::uint64_t bits = length_ * 8;
  std::size_t used = length_ % kBlockSize;
  pending_[used++] = std::byte{0x80};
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
  length_ = 0;
  return value;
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
