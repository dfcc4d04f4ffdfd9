// MD5 checksums of model content.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// A digest, as four little-endian words.
struct vqChecksumValue {
  std::array<std::uint32_t, 4> words{};

  /// The 16 bytes as 32 hexadecimal digits.
  std::string toHex() const;
  auto operator<=>(const vqChecksumValue&) const = default;
};

/// The digest of a structure, with what keeps it from standing for that structure.
struct vqChecksumInfoValue : vqChecksumValue {
  /// The structure is unique: an equal digest does not make another one its equal.
  bool marker = false;
  std::vector<std::string> blockers;
};

/// An incremental MD5 digest. Model content comes in many small pieces, so they are gathered in place and only whole
/// blocks go to the library.
class vqChecksumRec {
public:
  void addBytes(std::span<const std::byte> bytes);
  /// Numbers, Booleans and enumerators all go in as doubles.
  template <class Number>
  requires std::is_arithmetic_v<Number> || std::is_enum_v<Number>
  void add(Number number) {
    const auto value = static_cast<double>(number);
    addBytes(std::as_bytes(std::span(&value, 1)));
  }
  /// Texts go in without a terminator.
  void add(std::string_view text) { addBytes(std::as_bytes(std::span(text))); }
  void add(std::u16string_view text) { addBytes(std::as_bytes(std::span(text))); }
  void add(const vqChecksumValue& value) { addBytes(std::as_bytes(std::span(value.words))); }
  /// A text with its length, so that it cannot run into its neighbours.
  void addDelimited(std::string_view text);

  vqChecksumValue getValueAndReset();

private:
  static constexpr std::size_t kBlockSize = 64;
  /// The state that the definition starts from.
  static constexpr std::array<std::uint32_t, 4> kInitialState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

  /// Digests one block of `kBlockSize` bytes.
  void consume(const std::byte* block);

  std::array<std::uint32_t, 4> state_ = kInitialState;
  /// The bytes after the last whole block.
  std::array<std::byte, kBlockSize> pending_{};
  std::uint64_t length_ = 0;
};

/// An incremental digest that can also list its items, to explain why two checksums differ.
class vqChecksumInfoRec : public vqChecksumRec {
public:
  /// Adds `value`. `object` (a block path or a model name) and the description code serve the listing only.
  template <class Value>
  void addToChecksum(const Value& value, std::string_view object, int descriptionCode) {
    if (printDescriptions || saveDescriptions)
      describe(object, descriptionCode, textOf(value));
    add(value);
    if constexpr (std::is_same_v<Value, vqChecksumInfoValue>)
      inheritBlockers(value);
  }

  vqChecksumInfoValue getValueAndReset();

  bool marker = false;
  std::vector<std::string> blockers;
  /// List each item on the console, or in `descriptions`.
  bool printDescriptions = false;
  bool saveDescriptions = false;
  std::vector<std::string> descriptions;

private:
  template <class Number>
  requires std::is_arithmetic_v<Number> || std::is_enum_v<Number>
  static std::string textOf(Number number) { return textOf(static_cast<double>(number)); }
  static std::string textOf(double number);
  static std::string textOf(std::string_view text) { return std::string(text); }
  static std::string textOf(std::u16string_view text);
  static std::string textOf(const vqChecksumValue& value) { return value.toHex(); }

  void describe(std::string_view object, int descriptionCode, std::string_view value);
  void inheritBlockers(const vqChecksumInfoValue& value);
};

/// `length` letters and digits, starting with a letter, that depend on all of the digest.
std::string generateChecksumString(const vqChecksumValue& checksum, int length);
/// The character at `position` of every such text that is long enough: each depends on the digest and its position
/// alone, so a longer text only adds characters.
char checksumCharacter(const vqChecksumValue& checksum, int position);
