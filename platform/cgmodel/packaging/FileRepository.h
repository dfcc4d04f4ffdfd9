// The files that a build is going to generate, with what is known of their content.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace VQCG {

struct GeneratedFile {
  std::string name;
  /// "Source" or "Header".
  std::string type = {};
  std::string creator = {};
  bool isShared = false;
  /// The IR modules whose code goes into the file.
  std::vector<int> modules = {};
};

class VQCGFileRepository {
public:
  GeneratedFile& createGenericFile(std::string name) { return files_.emplace_back(GeneratedFile{std::move(name)}); }
  void createModuleSourceFile(std::string name, std::vector<int> modules) {
    files_.push_back({.name = std::move(name), .type = "Source", .modules = std::move(modules)});
  }
  void createModuleHeaderFile(std::string name, std::vector<int> modules) {
    files_.push_back({.name = std::move(name), .type = "Header", .modules = std::move(modules)});
  }
  const std::deque<GeneratedFile>& getFiles() const { return files_; }

  /// What the emitters were handed, by section, such as "data types".
  std::map<std::string, std::vector<std::string>> sections;

private:
  std::deque<GeneratedFile> files_;
};

} // namespace VQCG
