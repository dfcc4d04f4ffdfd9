/*
 * Gathers the files a build puts out and moves them to their final places on commit. Content waits
 * in memory under its normalised name or, when writing ahead, goes at once to a temporary file.
 * Committing first turns the remaining memory content into temporary files and only then renames
 * them all, so a failed write replaces no final file. Failures to write surface as `OutputError`.
 */
#include "support/OutputFiles.h"

#include "support/BuildEnvironment.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <system_error>

namespace vq {
namespace {

[[noreturn]] void failToWrite(const std::filesystem::path& path, std::string_view reason) {
  throw OutputError(fmt::format("cannot write '{}': {}", path.string(), reason));
}

/// Writes to a file descriptor through a buffer, and keeps the reason of the first write that failed.
class FileBuffer : public std::streambuf {
public:
  explicit FileBuffer(int descriptor) : descriptor_(descriptor) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;
  // The descriptor is still open here only if `finish` was not reached, as when the content writer
  // throws; buffered bytes are then dropped.
  ~FileBuffer() override {
    if (descriptor_ >= 0)
      ::close(descriptor_);
  }

  /// Writes what is buffered and closes the file; the error of the first write, flush or close that failed.
  int finish() {
    flush();
    // The descriptor is given up before the result is known, so the destructor cannot close it a
    // second time.
    if (::close(std::exchange(descriptor_, -1)) != 0 && error_ == 0)
      error_ = errno;
    return error_;
  }

protected:
  // Called when the buffer is full. After the flush the buffer is empty, so `c` becomes its first
  // character; an end-of-file `c` asks for the flush alone.
  int_type overflow(int_type c) override {
    if (!flush())
      return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return flush() ? 0 : -1; }

private:
  bool flush() {
    // One call may take only part of the bytes: if 40000 of 65536 are accepted, the next call
    // offers the other 25536. An interrupted call is repeated. After an error nothing more is
    // written, and the buffer is still emptied.
    for (const char* next = pbase(); error_ == 0 && next < pptr();) {
      const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
      if (written >= 0)
        next += written;
      else if (errno != EINTR)
        error_ = errno;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
  }

  int descriptor_;
  int error_ = 0;
  std::array<char, 1 << 16> buffer_;
};

} // namespace

/// A file under a temporary name beside its final one. It is removed unless it is published.
class OutputFiles::PendingFile {
public:
  // The temporary file shares the final one's folder because a rename cannot cross file systems.
  PendingFile(std::filesystem::path path, std::size_t number)
      : path_(std::move(path)), temporary_(path_.parent_path() / fmt::format(".vqcg-{}-{}.tmp", getpid(), number)) {}
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // After publishing, the temporary name is gone and there is nothing to remove. Errors are
  // dropped, since a destructor must not throw.
  ~PendingFile() {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }

  void write(const std::function<void(std::ostream&)>& writeContent) const {
    std::error_code error;
    // Found out now, while no earlier file has been replaced.
    if (std::filesystem::is_directory(path_, error))
      failToWrite(path_, "it is a folder");
    if (std::filesystem::create_directories(path_.parent_path(), error); error)
      failToWrite(path_, error.message());

    // Truncation lets a second write under the same name replace the first.
    const int descriptor = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
      failToWrite(path_, std::generic_category().message(errno));
    FileBuffer buffer(descriptor);
    std::ostream stream(&buffer);
    writeContent(stream);
    // A failed write only sets flags on `stream`, so the outcome and its reason come from the
    // buffer, which also still has its last bytes to write.
    if (const int reason = buffer.finish())
      failToWrite(path_, std::generic_category().message(reason));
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

// Checks the name after normalising it: "a/../b.txt" passes as "b.txt", while "a/../../b.txt"
// becomes "../b.txt" and is refused, as is "a/", which names no file.
std::filesystem::path OutputFiles::checkedName(const std::filesystem::path& name) {
  std::filesystem::path normal = name.lexically_normal();
  if (normal.is_absolute() || !normal.has_filename() || *normal.begin() == ".." || normal == "." ||
      normal.native().find('\0') != std::string::npos)
    failToWrite(name, "it is not a file inside the output folder");
  return normal;
}

void OutputFiles::write(const std::filesystem::path& name, std::string content) {
  const std::filesystem::path normal = checkedName(name);
  if (writesAhead_)
    pendingFile(normal).write([&](std::ostream& out) { out << content; });
  else
    contents_[normal] = std::move(content);
}

void OutputFiles::write(const std::filesystem::path& name, const std::function<void(std::ostream&)>& writeContent) {
  const std::filesystem::path normal = checkedName(name);
  if (writesAhead_) {
    try {
      pendingFile(normal).write(writeContent);
    } catch (...) {
      // What was written so far is no file: it must not be committed.
      pending_.erase(normal);
      throw;
    }
    return;
  }
  // Built aside, so if the writer throws, content stored earlier under this name stays.
  std::ostringstream content;
  writeContent(content);
  contents_[normal] = std::move(content).str();
}

OutputFiles::PendingFile& OutputFiles::pendingFile(const std::filesystem::path& name) {
  std::unique_ptr<PendingFile>& file = pending_[name];
  if (!file)
    file = std::make_unique<PendingFile>(folder_ / name, pending_.size());
  return *file;
}

// With the folder "out", "out/./a/b.txt" gives "a/b.txt"; a relative path outside it gives one
// that begins with "..".
std::filesystem::path OutputFiles::nameOf(const std::filesystem::path& path) const {
  return path.lexically_normal().lexically_relative((folder_ / "").lexically_normal());
}

// Sees only content held in memory: null for files written ahead and after a commit.
const std::string* OutputFiles::find(const std::filesystem::path& name) const {
  const auto found = contents_.find(name.lexically_normal());
  return found == contents_.end() ? nullptr : &found->second;
}

std::vector<std::filesystem::path> OutputFiles::commit() {
  for (const auto& file : std::exchange(contents_, {}))
    pendingFile(file.first).write([&](std::ostream& out) { out << file.second; });

  std::vector<std::filesystem::path> paths;
  // Covers files written ahead as well as those just written. If a rename fails, the temporaries
  // not yet renamed are removed with the map.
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
  // Opening a folder as a stream can succeed, hence the separate check. An empty file gives an
  // empty string, not an empty optional.
  if (!stream || std::filesystem::is_directory(path, ignored))
    return std::nullopt;
  // A model file can be large: it is read into one allocation of its size.
  std::string content;
  std::error_code sizeUnknown;
  if (const std::uintmax_t size = std::filesystem::file_size(path, sizeUnknown); !sizeUnknown)
    content.reserve(size);
  // The last, short read fails but still delivers bytes: 70000 bytes arrive as 65536 and then
  // 4464, and the next read yields 0 and ends the loop.
  for (char chunk[1 << 16]; stream.read(chunk, sizeof chunk) || stream.gcount() > 0;)
    content.append(chunk, static_cast<std::size_t>(stream.gcount()));
  return content;
}

} // namespace vq
