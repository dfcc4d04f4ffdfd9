// Feature flags and testing hooks: named integers with a default, which each build may override.
#pragma once

#include <string_view>

namespace vq {

class Switch {
public:
  enum class Kind { Feature, TestingHook };

  Switch(const Switch&) = delete;
  Switch& operator=(const Switch&) = delete;

  /// Null for a key that no flag or hook has.
  static const Switch* find(Kind kind, std::string_view key);

  /// The value in the current build.
  int value() const;
  bool isOn() const { return value() > 0; }
  void setValue(int value) const;

  std::string_view key() const { return key_; }
  std::string_view description() const { return description_; }
  /// The source file that defines the switch, as a path below the sources ("VQCG/AutosarCoderGroupUtils").
  std::string_view sourceFile() const { return sourceFile_; }
  /// The group under which the environment lists the switch ("Tarnix[Autosar]").
  std::string_view group() const { return group_; }

protected:
  struct Texts {
    std::string_view description;
    std::string_view sourceFile;
    std::string_view group;
  };
  Switch(Kind kind, std::string_view key, int defaultValue, Texts texts);
  ~Switch();

private:
  Kind kind_;
  std::string_view key_;
  int defaultValue_;
  std::string_view description_;
  std::string_view sourceFile_;
  std::string_view group_;
};

/// Overrides a flag or hook of the current build until the end of the scope.
class ScopedSwitch {
public:
  ScopedSwitch(const Switch& flag, int value) : flag_(flag), saved_(flag.value()) { flag.setValue(value); }
  ~ScopedSwitch() { flag_.setValue(saved_); }
  ScopedSwitch(const ScopedSwitch&) = delete;
  ScopedSwitch& operator=(const ScopedSwitch&) = delete;

private:
  const Switch& flag_;
  int saved_;
};

} // namespace vq

class VqFeature : public vq::Switch {
public:
  VqFeature(std::string_view key, int defaultValue, std::string_view description, std::string_view sourceFile,
            std::string_view group)
      : Switch(Kind::Feature, key, defaultValue, {description, sourceFile, group}) {}
};

class VqTestingHook : public vq::Switch {
public:
  VqTestingHook(std::string_view key, int initialValue, std::string_view description, std::string_view sourceFile,
                std::string_view group)
      : Switch(Kind::TestingHook, key, initialValue, {description, sourceFile, group}) {}
};
