// File names and their table.

#include "cgmodel/packaging/FileName.h"

#include "support/Assert.h"

#include <sstream>
#include <vector>

namespace VQCG {
namespace {

struct MainFile {
  ModelFileType type;
  std::string_view key;
  std::string_view suffix;
  bool isHeader;
};

constexpr MainFile kMainFiles[] = {{ModelFileType::Header, "ModelHeaderFile", "", true},
                                   {ModelFileType::Source, "ModelSourceFile", "", false},
                                   {ModelFileType::Data, "ModelDataFile", "_data", false},
                                   {ModelFileType::Types, "ModelTypesFile", "_types", true},
                                   {ModelFileType::Private, "ModelPrivateFile", "_private", true}};

/// A dot at the very end starts no further part.
std::vector<std::string> splitAtDots(std::string_view text) {
  std::istringstream stream{std::string(text)};
  std::vector<std::string> parts;
  for (std::string part; std::getline(stream, part, '.');)
    parts.push_back(part);
  return parts;
}

} // namespace

FileName::FileName(std::string_view fileName) {
  const std::vector<std::string> parts = splitAtDots(fileName);
  if (parts.empty())
    return;
  VQ_ASSERT_MSG(parts.size() < 3, "In FileName: Invalid file name. A file name cannot have multiple dots.");
  VQ_ASSERT_MSG(parts.size() > 1, "In FileName: Invalid file name. Please specify the file extension");
  name_ = parts[0];
  extension_ = parts[1];
}

std::string FileName::getFullName() const {
  return extension_.empty() || extension_.starts_with('.') ? name_ + extension_ : name_ + "." + extension_;
}

void FileNameTable::addSystemFileName(int systemIndex, const std::string& key, FileName file) {
  systemFiles_[systemIndex].insert_or_assign(key, std::move(file));
}

std::string FileNameTable::getFileNameFromTable(ModelFileType type) const {
  for (const MainFile& file : kMainFiles)
    if (file.type == type)
      return getFileName(file.key);
  return {};
}

std::string FileNameTable::getSystemFullFileNameFromTable(int systemIndex, std::string_view key) const {
  return find(systemIndex, key).getFullName();
}

FileName FileNameTable::find(std::string_view key) const {
  if (auto recorded = modelFiles_.find(key); recorded != modelFiles_.end())
    return recorded->second;

  const auto header = modelFiles_.find("ModelHeaderFile");
  for (const MainFile& file : kMainFiles)
    if (file.key == key && header != modelFiles_.end())
      return {header->second.getName() + std::string(file.suffix), file.isHeader ? ".h" : sourceExtension_};
  return {"", ""};
}

FileName FileNameTable::find(int systemIndex, std::string_view key) const {
  if (auto files = systemFiles_.find(systemIndex); files != systemFiles_.end())
    if (auto file = files->second.find(key); file != files->second.end())
      return file->second;
  return {"", ""};
}

} // namespace VQCG
