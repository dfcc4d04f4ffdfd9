// The template-language server that runs a system target file on a record file. The template language itself is not
// part of this build: the server checks that the record parses, keeps the paths and arguments that it was given, and
// fails when the model asks.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class VQRootBD;

namespace VQCG {

class CGModel;

/// What one run of the server was given, beside the record.
struct PGTServerRun {
  std::vector<std::filesystem::path> includePaths;
  std::vector<std::u16string> arguments;
  std::filesystem::path file;
  std::string error;
};

class PGTServer {
public:
  /// `isSeparateProcess` is kept for callers; the server always runs in this one.
  PGTServer(const CGModel* model, bool isSeparateProcess);
  ~PGTServer();
  PGTServer(const PGTServer&) = delete;
  PGTServer& operator=(const PGTServer&) = delete;

  /// The server reads the record in place: it must outlive the run.
  void createRecord(std::string_view recordText);
  void addIncludePath(const std::filesystem::path& path);
  void addCommandLineArgs(const std::vector<std::u16string>& arguments);
  /// Runs the file: an error when the record does not parse, or when the model's "templateServerError" says so.
  void execFile(const std::filesystem::path& file);

  bool hadError() const { return !run_.error.empty(); }
  /// The record's place at which the run stopped.
  std::string getDiagnosticString() const { return diagnostic_; }
  std::string getLastErrorMsg() const { return run_.error; }

private:
  const VQRootBD* diagram_;
  std::string_view record_;
  PGTServerRun run_;
  std::string diagnostic_;
};

/// The runs of this build, in order, for the dump.
const std::vector<PGTServerRun>& pgtServerRuns();

/// Which block functions are written against version 3 of the templates' block interface.
class PGTBlockFcns {
public:
  void addBuiltIn(std::string blockType) { builtIn_.insert(std::move(blockType)); }
  void addCBfcn(std::string function) { cFunctions_.insert(std::move(function)); }
  void addKBfcn(std::string function) { kFunctions_.insert(std::move(function)); }

  bool getBuiltInUsesPGTV3(std::string_view blockType) const { return builtIn_.contains(blockType); }
  bool getCBfcnUsesPGTV3(std::string_view function) const { return cFunctions_.contains(function); }
  bool getKBfcnUsesPGTV3(std::string_view function) const { return kFunctions_.contains(function); }

private:
  std::set<std::string, std::less<>> builtIn_;
  std::set<std::string, std::less<>> cFunctions_;
  std::set<std::string, std::less<>> kFunctions_;
};

} // namespace VQCG
