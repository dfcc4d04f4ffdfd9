// Which generated file declares and defines each symbol, and from that, which headers each file needs.
#pragma once

#include <map>
#include <set>
#include <string>

namespace VQCG {

class FileNode {
public:
  void updateHeadersNeededByFile(const std::string& header) { neededHeaders_.insert(header); }
  void updateSymbolsUsedInFile(const std::string& symbol) { usedSymbols_.insert(symbol); }

  const std::set<std::string>& getHeadersNeeded() const { return neededHeaders_; }
  const std::set<std::string>& getSymbolsUsed() const { return usedSymbols_; }

private:
  std::set<std::string> neededHeaders_;
  std::set<std::string> usedSymbols_;
};

class FileNodeManager {
public:
  struct FunctionFiles {
    std::string header;
    std::string source;
  };

  /// The node of a file, made if there is none yet.
  FileNode& addFileNode(const std::string& file) { return nodes_[file]; }
  const std::map<std::string, FileNode>& getFileNodes() const { return nodes_; }

  void addEntryToFunctionTable(const std::string& function) { functions_[function]; }
  void updateSourceForAFunction(const std::string& function, std::string file) {
    functions_[function].source = std::move(file);
  }
  void updateHeaderForAFunction(const std::string& function, std::string file) {
    functions_[function].header = std::move(file);
  }
  const std::map<std::string, FunctionFiles>& getFunctionTable() const { return functions_; }

  /// Notes that `header` declares `symbol`. The first such note stands.
  void updateGlobalSymbolTable(const std::string& symbol, const std::string& header) {
    declarations_.emplace(symbol, header);
  }
  const std::map<std::string, std::string>& getGlobalSymbolTable() const { return declarations_; }
  /// Notes that `file` makes `symbol` available to those who include it.
  void updateTheLocalSymbolTable(const std::string& file, const std::string& symbol) {
    addFileNode(file).updateSymbolsUsedInFile(symbol);
  }

  /// Gives each file the headers that declare the symbols it uses and the functions it defines.
  void updateFileNodeDependencies();

private:
  std::map<std::string, FileNode> nodes_;
  std::map<std::string, FunctionFiles> functions_;
  std::map<std::string, std::string> declarations_;
};

} // namespace VQCG
