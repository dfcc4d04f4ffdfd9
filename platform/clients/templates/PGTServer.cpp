// The stand-in template server: a check of the record's syntax, and a log of what it was asked to run.

#include "clients/templates/PGTServer.h"

#include "cgmodel/CGModel.h"
#include "engine/diagram/VQRootBD.h"
#include "support/BuildEnvironment.h"

#include <algorithm>
#include <string_view>

namespace VQCG {
namespace {

struct ServerLog {
  std::vector<PGTServerRun> runs;
};

/// The line of the first brace that does not close an open record, or of the end when one stays open; 0 when the
/// records nest.
int firstUnbalancedLine(std::string_view record) {
  int depth = 0;
  int number = 0;
  for (std::size_t start = 0; start < record.size();) {
    const std::size_t newline = record.find('\n', start);
    const std::string_view line = record.substr(start, newline - start);
    start = newline == std::string_view::npos ? record.size() : newline + 1;
    ++number;
    const std::size_t end = line.find_last_not_of(' ');
    if (end == std::string_view::npos)
      continue;
    if (line[end] == '{' && line.find('"') == std::string_view::npos)
      ++depth;
    else if (line.compare(line.find_first_not_of(' '), std::string_view::npos, "}") == 0 && --depth < 0)
      return number;
  }
  return depth == 0 ? 0 : number;
}

} // namespace

PGTServer::PGTServer(const CGModel* model, bool /*isSeparateProcess*/) : diagram_(model->getRootBD()) {}

PGTServer::~PGTServer() {
  vq::buildService<ServerLog>().runs.push_back(std::move(run_));
}

void PGTServer::createRecord(std::string_view recordText) {
  record_ = recordText;
}

void PGTServer::addIncludePath(const std::filesystem::path& path) {
  run_.includePaths.push_back(path);
}

void PGTServer::addCommandLineArgs(const std::vector<std::u16string>& arguments) {
  run_.arguments.insert(run_.arguments.end(), arguments.begin(), arguments.end());
}

void PGTServer::execFile(const std::filesystem::path& file) {
  run_.file = file;
  if (const int line = firstUnbalancedLine(record_); line != 0) {
    run_.error = "The record file does not parse.";
    diagnostic_ = "Line " + std::to_string(line) + " of the record file.";
  } else if (!diagram_->getTemplateServerError().empty()) {
    run_.error = diagram_->getTemplateServerError();
    diagnostic_ = "In " + file.string() + ".";
  }
}

const std::vector<PGTServerRun>& pgtServerRuns() {
  return vq::buildService<ServerLog>().runs;
}

} // namespace VQCG
