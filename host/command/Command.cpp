#include "command/Command.h"

#include "build/Build.h"
#include "support/CompileStats.h"
#include "support/Diagnostics.h"
#include "support/OutputFiles.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

struct Request {
  std::string modelPath;
  BuildOptions options;
  bool printStats = false;
  bool endsProcess = false;
};

void addSwitchOption(CLI::App& command, const std::string& name, std::map<std::string, int>& values,
                     const std::string& description) {
  const auto parse = [name, &values](const std::vector<std::string>& settings) {
    for (const std::string& setting : settings) {
      const std::size_t equals = setting.find('=');
      const char* end = setting.data() + setting.size();
      const auto [stop, error] = std::from_chars(&setting[equals + 1], end, values[setting.substr(0, equals)]);
      if (equals == setting.npos || error != std::errc() || stop != end)
        throw CLI::ValidationError(name, fmt::format("expected KEY=N, found {}", quote(setting)));
    }
  };
  command.add_option_function<std::vector<std::string>>(name, parse, description)
      ->type_name("KEY=N")
      ->allow_extra_args(false);
}

void describeCommandLine(CLI::App& app, Request& request) {
  CLI::App& build = *app.require_subcommand(1)->add_subcommand("build", "Write a model's record files and descriptor");
  build.add_option("model", request.modelPath, "The compiled model")->type_name("MODEL.json")->required();
  build.add_option("--out", request.options.outputFolder, "The folder to write to")->type_name("DIR")->required();
  addSwitchOption(build, "--feature", request.options.switches.features, "Set a feature flag");
  addSwitchOption(build, "--hook", request.options.switches.hooks, "Set a testing hook");
  build.add_flag("--dump", request.options.writeDump, "Also write what otherwise stays in memory");
  build.add_flag("--stats", request.printStats, "Print the time that each stage takes");
}

/// Runs the whole build. A diagnostic that it throws joins the reported errors.
ExitStatus runBuild(Build& build, const std::string& modelPath, std::ostream& err) {
  try {
    {
      // The text is not needed once it has been read, and it can be as large as a tenth of the build.
      const std::optional<std::string> text = vq::readFile(modelPath);
      if (!text)
        throw ModelError("cannot read the file");
      build.load(*text);
    }
    build.runThrough(Phase::Finished);
  } catch (const ModelError& error) {
    err << fmt::format("error: {}: {}\n", modelPath, error.what());
    return ExitStatus::BadInput;
  } catch (const vq::IException& refusal) {
    vqsvReportAsError(vqsvCreateDiagnosticFromIException(refusal));
  } catch (const std::bad_alloc&) {
    vqsvReportAsError(vqsvCreateOutOfMemoryDiagnostic());
  } catch (const vq::OutputError&) {
    throw;
  } catch (const vq::InternalError&) {
    // Already among the failed assertions.
  } catch (const std::exception& error) {
    VQ_REPORT(error.what());
  }

  if (!vq::failedAssertions().empty())
    return ExitStatus::InternalError;
  return vq::reportedErrors().empty() ? ExitStatus::Built : ExitStatus::Refused;
}

void printReports(std::ostream& out, std::ostream& err) {
  out << vq::console();
  for (const auto& warning : vq::reportedWarnings())
    err << vq::formatDiagnostic("warning", warning);
  for (const auto& error : vq::reportedErrors())
    err << vq::formatDiagnostic("error", error);
  for (const std::string& assertion : vq::failedAssertions())
    err << "internal error: " << assertion << '\n';
}

void printStats(std::ostream& out) {
  for (const vq::CompileStage& stage : vq::compileStages())
    out << fmt::format("{:10.3f} ms  {:{}}{}\n", stage.elapsed.count() * 1000, "", stage.depth * 2, stage.name);
}

/// Ends the process at once, with what it has printed.
[[noreturn]] void endProcess(ExitStatus status, std::ostream& out, std::ostream& err) {
  out.flush();
  err.flush();
  std::fflush(nullptr);
  std::_Exit(static_cast<int>(status));
}

ExitStatus execute(const Request& request, std::ostream& out, std::ostream& err) {
  Build build(request.options);
  // The files of a large model are as large as the rest of the build: they wait on disk, not in memory.
  vq::outputFiles().writeAhead();
  const ExitStatus status = runBuild(build, request.modelPath, err);
  printReports(out, err);
  if (request.printStats)
    printStats(out);
  if (status != ExitStatus::Built)
    return status;
  for (const std::filesystem::path& path : vq::outputFiles().commit())
    out << path.string() << '\n';
  // The build is left standing: taking a large model apart object by object costs a tenth of its time.
  if (request.endsProcess)
    endProcess(status, out, err);
  return status;
}

ExitStatus run(std::vector<std::string> arguments, std::ostream& out, std::ostream& err, bool endsProcess) {
  Request request{.endsProcess = endsProcess};
  CLI::App app("The Vequor code generator", "vqcg");
  describeCommandLine(app, request);
  try {
    // The parser takes its arguments from the back.
    std::ranges::reverse(arguments);
    app.parse(arguments);
    return execute(request, out, err);
  } catch (const CLI::ParseError& error) {
    return app.exit(error, out, err) == 0 ? ExitStatus::Built : ExitStatus::BadInput;
  } catch (const vq::OutputError& error) {
    err << "error: " << error.what() << '\n';
    return ExitStatus::BadInput;
  }
}

} // namespace

ExitStatus runCommand(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
  return run(std::move(arguments), out, err, /*endsProcess=*/false);
}

void runCommandAndExit(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
  endProcess(run(std::move(arguments), out, err, /*endsProcess=*/true), out, err);
}

} // namespace host
