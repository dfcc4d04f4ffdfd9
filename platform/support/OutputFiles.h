// The files of a build. They are held back until the build has succeeded, so a failure leaves the folder as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vq {

/// A file could not be written; `what()` says which and why.
class OutputError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class OutputFiles {
public:
  OutputFiles();
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  /// From now on a file goes to disk under a temporary name as soon as it is written, rather than staying in memory
  /// until the commit; `find` no longer sees it. A file that cannot be written is then an `OutputError` at once.
  void writeAhead() { writesAhead_ = true; }

  /// Sets the content of the file `name`, relative to the folder. A name that leads out of it is an `OutputError`.
  void write(const std::filesystem::path& name, std::string content);
  /// The same, for a file that `writeContent` writes piece by piece: a large one need not be held whole in memory.
  /// When `writeContent` throws, the file is not written.
  void write(const std::filesystem::path& name, const std::function<void(std::ostream&)>& writeContent);
  /// The name, relative to the folder, of a path that starts with it.
  std::filesystem::path nameOf(const std::filesystem::path& path) const;
  /// What this build has kept in memory as `name`, or null.
  const std::string* find(const std::filesystem::path& name) const;

  /// Writes every file under a temporary name, then renames them all. Returns their paths.
  std::vector<std::filesystem::path> commit();

private:
  class PendingFile;
  PendingFile& pendingFile(const std::filesystem::path& name);
  static std::filesystem::path checkedName(const std::filesystem::path& name);

  std::filesystem::path folder_;
  bool writesAhead_ = false;
  std::map<std::filesystem::path, std::string> contents_;
  /// Removed unless published.
  std::map<std::filesystem::path, std::unique_ptr<PendingFile>> pending_;
};

/// The files of the current build.
OutputFiles& outputFiles();

/// The content of a regular file, or nothing if it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

} // namespace vq
