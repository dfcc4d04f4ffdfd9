// Times whole builds of generated models of several shapes and sizes.
//
//   bench [--vqcg PATH] [--work DIR] [--sizes N,...] [--shapes NAME,...] [--limit SECONDS] [--runs N]
//   bench generate SHAPE BLOCKS FILE
//
// For each shape and size it writes a model file, runs `vqcg build` on it and prints the wall time and the peak
// resident memory of the whole process. Right after each build it compiles, with `gcc -O0 -c`, a C file that holds
// one assignment per block, as a yardstick of what compiling the generated code of such a model would cost at the
// least; measured side by side, the two see the same load of the machine. Each pair is run `--runs` times (3 by
// default) and the median is printed, since a shared machine makes single runs swing. A run that exceeds the limit
// is stopped, and the larger sizes of its shape are skipped.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Model generation. Each shape writes a model of about `blocks` blocks in all, counting those inside subsystems.

std::string gain(const std::string& name, const std::string& input, const std::string& value) {
  return R"({"name": ")" + name + R"(", "type": "Gain", "inputs": [")" + input + R"("], "parameters": {"Gain": )" +
         value + "}}";
}

std::string literal(double value) {
  std::ostringstream out;
  out.precision(17);
  out << R"({"value": )" << value << "}";
  return out.str();
}

void writeList(std::ostream& out, const std::vector<std::string>& items, const char* indent) {
  for (std::size_t i = 0; i < items.size(); ++i)
    out << indent << items[i] << (i + 1 < items.size() ? ",\n" : "\n");
}

void writeModel(std::ostream& out, const std::string& name, const std::vector<std::string>& blocks,
                const std::string& workspace = {}) {
  out << "{\n  \"name\": \"" << name << "\",\n";
  if (!workspace.empty())
    out << "  \"workspace\": {\n" << workspace << "  },\n";
  out << "  \"blocks\": [\n";
  writeList(out, blocks, "    ");
  out << "  ]\n}\n";
}

// A chain of gains between one inport and one outport.
void flatChain(std::ostream& out, long blocks) {
  std::vector<std::string> list{R"({"name": "u", "type": "Inport"})"};
  std::string last = "u";
  for (long i = 1; i <= std::max(1L, blocks - 2); ++i) {
    std::string name = "g" + std::to_string(i);
    list.push_back(gain(name, last, literal(1.0 + 1e-6 * static_cast<double>(i % 1000))));
    last = name;
  }
  list.push_back(R"({"name": "y", "type": "Outport", "inputs": [")" + last + R"("]})");
  writeModel(out, "chain", list);
}

// Subsystems of 50 blocks each (an inport, 48 gains, an outport), in a chain. With `distinct`, each has gains of
// its own and its own function; otherwise all have equal contents and share one reusable function.
void subsystems(std::ostream& out, long blocks, bool distinct) {
  constexpr long inner = 50;
  long count = std::max(1L, (blocks - 2) / (inner + 1));
  std::vector<std::string> list{R"({"name": "u", "type": "Inport"})"};
  std::string last = "u";
  for (long s = 1; s <= count; ++s) {
    std::vector<std::string> body{R"({"name": "in", "type": "Inport"})"};
    std::string prev = "in";
    for (long g = 1; g <= inner - 2; ++g) {
      std::string name = "g" + std::to_string(g);
      double value = distinct ? 1.0 + 1e-6 * static_cast<double>(s * inner + g) : 1.0 + 0.01 * g;
      body.push_back(gain(name, prev, literal(value)));
      prev = name;
    }
    body.push_back(R"({"name": "out", "type": "Outport", "inputs": [")" + prev + R"("]})");
    std::ostringstream sub;
    std::string name = "s" + std::to_string(s);
    sub << R"({"name": ")" << name << R"(", "type": "SubSystem", "code": ")" << (distinct ? "function" : "reusable")
        << R"(", "inputs": [")" << last << "\"],\n     \"blocks\": [\n";
    writeList(sub, body, "       ");
    sub << "     ]}";
    list.push_back(sub.str());
    last = name;
  }
  list.push_back(R"({"name": "y", "type": "Outport", "inputs": [")" + last + R"("]})");
  writeModel(out, distinct ? "functions" : "reusable", list);
}

// Many root inports and outports, each pair joined by a gain.
void rootPorts(std::ostream& out, long blocks) {
  std::vector<std::string> list;
  long count = std::max(1L, blocks / 3);
  for (long i = 1; i <= count; ++i)
    list.push_back(R"({"name": "u)" + std::to_string(i) + R"(", "type": "Inport"})");
  for (long i = 1; i <= count; ++i)
    list.push_back(gain("g" + std::to_string(i), "u" + std::to_string(i), literal(2.0)));
  for (long i = 1; i <= count; ++i)
    list.push_back(R"({"name": "y)" + std::to_string(i) + R"(", "type": "Outport", "inputs": ["g)" + std::to_string(i) +
                   R"("]})");
  writeModel(out, "ports", list);
}

// A chain of gains, each reading its gain from a workspace variable of its own.
void workspaceParameters(std::ostream& out, long blocks) {
  std::vector<std::string> list{R"({"name": "u", "type": "Inport"})"};
  std::ostringstream workspace;
  std::string last = "u";
  long count = std::max(1L, blocks - 2);
  for (long i = 1; i <= count; ++i) {
    std::string name = "g" + std::to_string(i);
    std::string variable = "K" + std::to_string(i);
    list.push_back(gain(name, last, R"({"variable": ")" + variable + R"("})"));
    workspace << "    \"" << variable << "\": " << literal(1.0 + 1e-6 * static_cast<double>(i))
              << (i < count ? ",\n" : "\n");
    last = name;
  }
  list.push_back(R"({"name": "y", "type": "Outport", "inputs": [")" + last + R"("]})");
  writeModel(out, "workspace", list, workspace.str());
}

// One inport that feeds every gain of the model; the first gain also feeds the outport.
void fanOut(std::ostream& out, long blocks) {
  std::vector<std::string> list{R"({"name": "u", "type": "Inport"})"};
  long count = std::max(1L, blocks - 2);
  for (long i = 1; i <= count; ++i)
    list.push_back(gain("g" + std::to_string(i), "u", literal(1.0 + 1e-6 * static_cast<double>(i))));
  list.push_back(R"({"name": "y", "type": "Outport", "inputs": ["g1"]})");
  writeModel(out, "fanout", list);
}

const std::vector<std::pair<std::string, std::function<void(std::ostream&, long)>>>& shapes() {
  static const std::vector<std::pair<std::string, std::function<void(std::ostream&, long)>>> table{
      {"chain", flatChain},
      {"reusable", [](std::ostream& out, long n) { subsystems(out, n, false); }},
      {"functions", [](std::ostream& out, long n) { subsystems(out, n, true); }},
      {"ports", rootPorts},
      {"workspace", workspaceParameters},
      {"fanout", fanOut},
  };
  return table;
}

bool generate(const std::string& shape, long blocks, const fs::path& file) {
  for (const auto& [name, write] : shapes())
    if (name == shape) {
      std::ofstream out(file);
      write(out, blocks);
      return static_cast<bool>(out.flush());
    }
  std::cerr << "bench: unknown shape " << shape << "\n";
  return false;
}

// A C file of one assignment per block, the least code a model of that size would compile to.
void writeCFile(const fs::path& file, long blocks) {
  std::ofstream out(file);
  for (long i = 0; i < blocks; ++i)
    out << "double b" << i << ";\n";
  out << "void step(void)\n{\n";
  for (long i = 1; i < blocks; ++i)
    out << "  b" << i << " = 1.5 * b" << i - 1 << ";\n";
  out << "}\n";
}

// ---------------------------------------------------------------------------------------------------------------
// Measuring one process.

struct Measure {
  double seconds = 0;
  double peakMiB = 0;
  int status = -1; // exit status, or -1 when stopped or killed
  bool timedOut = false;
};

Measure run(const std::vector<std::string>& argv, double limitSeconds, const fs::path& log) {
  Measure result;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("bench: fork");
    return result;
  }
  if (pid == 0) {
    std::FILE* sink = std::fopen(log.c_str(), "w");
    if (sink) {
      dup2(fileno(sink), STDOUT_FILENO);
      dup2(fileno(sink), STDERR_FILENO);
    }
    std::vector<char*> args;
    for (const auto& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror("exec");
    _exit(127);
  }

  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::atomic<bool> killed{false};
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] { return finished; })) {
      killed = true;
      kill(pid, SIGKILL);
    }
  });

  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  auto end = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_one();
  watchdog.join();

  result.seconds = std::chrono::duration<double>(end - start).count();
  result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
  result.timedOut = killed;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty())
      items.push_back(item);
  return items;
}

std::string cell(const Measure& m, double limit) {
  char text[64];
  if (m.timedOut)
    std::snprintf(text, sizeof text, "> %.0f s", limit);
  else if (m.status == 127)
    std::snprintf(text, sizeof text, "not installed");
  else if (m.status != 0)
    std::snprintf(text, sizeof text, "failed (%d)", m.status);
  else
    std::snprintf(text, sizeof text, "%.3f s, %.0f MiB", m.seconds, m.peakMiB);
  return text;
}

std::string ratio(const std::optional<Measure>& small, const Measure& large) {
  if (!small || small->status != 0 || large.status != 0 || small->seconds <= 0 || small->peakMiB <= 0)
    return "";
  char text[64];
  std::snprintf(text, sizeof text, "x%.1f time, x%.1f memory", large.seconds / small->seconds,
                large.peakMiB / small->peakMiB);
  return text;
}

// The run of median time among several runs of one command; a failed or stopped run stands for all of them.
Measure median(std::vector<Measure> runs) {
  for (const Measure& m : runs)
    if (m.status != 0)
      return m;
  std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  return runs[runs.size() / 2];
}

std::string versus(const Measure& build, const Measure& gcc) {
  if (build.status != 0 || gcc.status != 0 || gcc.seconds <= 0)
    return "";
  char text[32];
  std::snprintf(text, sizeof text, "x%.2f", build.seconds / gcc.seconds);
  return text;
}

int usage() {
  std::cerr << "usage: bench [--vqcg PATH] [--work DIR] [--sizes N,...] [--shapes NAME,...] [--limit SECONDS]"
               " [--runs N]\n"
               "       bench generate SHAPE BLOCKS FILE\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "generate") {
    if (args.size() != 4)
      return usage();
    return generate(args[1], std::stol(args[2]), args[3]) ? 0 : 1;
  }

  std::string vqcg = "build/release/bin/vqcg";
  fs::path work = "build/bench";
  std::vector<long> sizes{1000, 10000, 100000};
  std::vector<std::string> selected;
  for (const auto& [name, write] : shapes())
    selected.push_back(name);
  double limit = 120;
  int runs = 3;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i + 1 >= args.size())
      return usage();
    const std::string& key = args[i];
    const std::string& value = args[++i];
    if (key == "--vqcg")
      vqcg = value;
    else if (key == "--work")
      work = value;
    else if (key == "--limit")
      limit = std::stod(value);
    else if (key == "--runs")
      runs = std::max(1, std::stoi(value));
    else if (key == "--shapes")
      selected = splitList(value);
    else if (key == "--sizes") {
      sizes.clear();
      for (const auto& s : splitList(value))
        sizes.push_back(std::stol(s));
    } else
      return usage();
  }
  fs::create_directories(work);

  // The C files of the yardstick, one per size, written once.
  std::map<long, fs::path> assignments;
  for (long size : sizes) {
    fs::path source = work / ("assign-" + std::to_string(size) + ".c");
    writeCFile(source, size);
    assignments[size] = source;
  }
  auto compile = [&](long size) {
    return run({"gcc", "-O0", "-c", assignments[size].string(), "-o", (work / "assign.o").string()}, limit,
               work / "gcc.log");
  };

  std::cout << "| shape | blocks | vqcg build | vs. 10x fewer blocks | gcc -O0 -c beside it | vqcg / gcc |\n"
               "|---|---|---|---|---|---|\n";
  {
    // Its first run also reads the command and its libraries from the disk; like every other build it is run
    // `--runs` times and its median is printed.
    std::vector<Measure> smallRuns;
    for (int r = 0; r < runs; ++r)
      smallRuns.push_back(
          run({vqcg, "build", "examples/gain.json", "--out", (work / "out-gain").string()}, limit, work / "gain.log"));
    Measure small = median(smallRuns);
    std::cout << "| examples/gain.json | 3 | " << cell(small, limit) << " | | | |\n" << std::flush;
  }
  for (const auto& shape : selected) {
    std::optional<Measure> previous;
    long previousSize = 0;
    bool skip = false;
    for (long size : sizes) {
      std::string stem = shape + "-" + std::to_string(size);
      if (skip) {
        std::cout << "| " << shape << " | " << size << " | skipped | | | |\n" << std::flush;
        continue;
      }
      fs::path model = work / (stem + ".json");
      if (!generate(shape, size, model))
        return 1;
      fs::path out = work / ("out-" + stem);
      std::vector<Measure> builds, compiles;
      for (int r = 0; r < runs; ++r) {
        fs::remove_all(out);
        builds.push_back(run({vqcg, "build", model.string(), "--out", out.string()}, limit, work / (stem + ".log")));
        if (builds.back().status != 0)
          break;
        compiles.push_back(compile(size));
      }
      Measure m = median(builds);
      std::optional<Measure> gcc;
      if (!compiles.empty())
        gcc = median(compiles);
      bool tenfold = previous && size == previousSize * 10;
      std::cout << "| " << shape << " | " << size << " | " << cell(m, limit) << " | "
                << (tenfold ? ratio(previous, m) : "") << " | " << (gcc ? cell(*gcc, limit) : "") << " | "
                << (gcc ? versus(m, *gcc) : "") << " |\n"
                << std::flush;
      skip = m.timedOut;
      previous = m;
      previousSize = size;
    }
  }
  return 0;
}
