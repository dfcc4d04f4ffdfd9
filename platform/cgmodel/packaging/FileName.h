// The names of generated files, and the table in which the code-generation model keeps them.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace VQCG {

class FileName {
public:
  /// The extension is kept as given, with its dot.
  FileName(std::string name, std::string extension) : name_(std::move(name)), extension_(std::move(extension)) {}
  /// Splits at the one dot, which is dropped. An empty text gives an empty name; any other number of dots is an
  /// internal error.
  explicit FileName(std::string_view fileName);

  const std::string& getName() const { return name_; }
  const std::string& getExtension() const { return extension_; }
  std::string getFullName() const;

private:
  std::string name_;
  std::string extension_;
};

/// The model's main files, by number.
enum class ModelFileType { Header = 1, Source = 2, Data = 3, Types = 4, Private = 5 };

/// File names by keys such as "ModelHeaderFile", and per system "SystemHeaderFile". An unknown key gives an empty text.
class FileNameTable {
public:
  using Entries = std::map<std::string, FileName, std::less<>>;

  void addFileName(const std::string& key, FileName file) { modelFiles_.insert_or_assign(key, std::move(file)); }
  void addSystemFileName(int systemIndex, const std::string& key, FileName file);
  /// The extension of the main files whose names are derived from the header's because none was recorded.
  void setSourceExtension(std::string extension) { sourceExtension_ = std::move(extension); }

  /// Without the extension.
  std::string getFileName(std::string_view key) const { return find(key).getName(); }
  std::string getFullFileName(std::string_view key) const { return find(key).getFullName(); }
  std::string getFileNameFromTable(ModelFileType type) const;
  std::string getSystemFullFileNameFromTable(int systemIndex, std::string_view key) const;

  const Entries& getModelFiles() const { return modelFiles_; }
  const std::map<int, Entries>& getSystemFiles() const { return systemFiles_; }

private:
  FileName find(std::string_view key) const;
  FileName find(int systemIndex, std::string_view key) const;

  Entries modelFiles_;
  std::map<int, Entries> systemFiles_;
  std::string sourceExtension_ = ".c";
};

} // namespace VQCG
