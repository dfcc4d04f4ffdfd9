#include "support/OutputFiles.h"

#include "support/BuildEnvironment.h"

#include <fmt/format.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vq {
namespace {

[[noreturn]] void failToWrite(const std::filesystem::path& path, std::string_view reason) {
  throw OutputError(fmt::format("cannot write '{}': {}", path.string(), reason));
}

} // namespace

/// A file under a temporary name beside its final one. It is removed unless it is published.
class OutputFiles::PendingFile {
public:
  PendingFile(std::filesystem::path path, std::size_t number)
      : path_(std::move(path)), temporary_(path_.parent_path() / fmt::format(".vqcg-{}-{}.tmp", getpid(), number)) {}
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }

  void write(std::string_view content) const {
    std::error_code error;
    // Found out now, while no earlier file has been replaced.
    if (std::filesystem::is_directory(path_, error))
      failToWrite(path_, "it is a folder");
    if (std::filesystem::create_directories(path_.parent_path(), error); error)
      failToWrite(path_, error.message());

    std::ofstream stream(temporary_, std::ios::binary);
    stream << content;
    stream.close();
    if (!stream)
      failToWrite(path_, std::generic_category().message(errno));
  }

  const std::filesystem::path& publish() const {
    std::error_code error;
    if (std::filesystem::rename(temporary_, path_, error); error)
      failToWrite(path_, error.message());
    return path_;
  }

private:
  std::filesystem::path path_;
  std::filesystem::path temporary_;
};

OutputFiles::OutputFiles() = default;
OutputFiles::~OutputFiles() = default;

void OutputFiles::write(const std::filesystem::path& name, std::string content) {
  const std::filesystem::path normal = name.lexically_normal();
  if (normal.is_absolute() || !normal.has_filename() || *normal.begin() == ".." || normal == "." ||
      normal.native().find('\0') != std::string::npos)
    failToWrite(name, "it is not a file inside the output folder");
  if (writesAhead_)
    pendingFile(normal).write(content);
  else
    contents_[normal] = std::move(content);
}

OutputFiles::PendingFile& OutputFiles::pendingFile(const std::filesystem::path& name) {
  std::unique_ptr<PendingFile>& file = pending_[name];
  if (!file)
    file = std::make_unique<PendingFile>(folder_ / name, pending_.size());
  return *file;
}

std::filesystem::path OutputFiles::nameOf(const std::filesystem::path& path) const {
  return path.lexically_normal().lexically_relative((folder_ / "").lexically_normal());
}

const std::string* OutputFiles::find(const std::filesystem::path& name) const {
  const auto found = contents_.find(name.lexically_normal());
  return found == contents_.end() ? nullptr : &found->second;
}

std::vector<std::filesystem::path> OutputFiles::commit() {
  for (const auto& [name, content] : std::exchange(contents_, {}))
    pendingFile(name).write(content);

  std::vector<std::filesystem::path> paths;
  for (const auto& [name, file] : std::exchange(pending_, {}))
    paths.push_back(file->publish());
  return paths;
}

OutputFiles& outputFiles() {
  return buildService<OutputFiles>();
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::error_code ignored;
  std::ifstream stream(path, std::ios::binary);
  if (!stream || std::filesystem::is_directory(path, ignored))
    return std::nullopt;
  std::ostringstream content;
  content << stream.rdbuf();
  return std::move(content).str();
}

} // namespace vq
