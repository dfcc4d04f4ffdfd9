// Derives the includes between generated files from the symbol tables.

#include "cgmodel/packaging/FileNodeManager.h"

namespace VQCG {

void FileNodeManager::updateFileNodeDependencies() {
  for (const auto& [name, files] : functions_)
    if (!files.source.empty() && !files.header.empty())
      addFileNode(files.source).updateHeadersNeededByFile(files.header);

  for (auto& [file, node] : nodes_)
    for (const std::string& symbol : node.getSymbolsUsed())
      if (auto declared = declarations_.find(symbol); declared != declarations_.end() && declared->second != file)
        node.updateHeadersNeededByFile(declared->second);
}

} // namespace VQCG
