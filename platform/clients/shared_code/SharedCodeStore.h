// The shared code manager: what earlier builds have left in a code folder, kept in its file "shared_file.kdb".
#pragma once

#include "support/Checksum.h"

#include <filesystem>
#include <map>
#include <optional>

namespace SCM {

inline constexpr std::string_view kDataFileName = "shared_file.kdb";

struct SharedFunction {
  std::string name;
  std::string libraryBlockPath;
  std::string blockQID;
  vqChecksumValue identity;
};

enum class ArgumentKind { Input = 0, Output = 1, ReturnedOutput = 2 };

struct PrototypeArgument {
  std::string name;
  ArgumentKind kind = ArgumentKind::Input;
  /// Among the system's inputs or outputs.
  int index = 0;
  bool isPointerToConst = false;
};

struct Prototype {
  std::string name;
  std::vector<PrototypeArgument> arguments;
};

/// The code that was generated for a library block in one setting of types and sizes.
struct SCMCodeGenerationContext {
  const Prototype& getFPCInfoClass() const { return prototype; }

  std::string identity;
  std::string name;
  std::string libraryBlockName;
  vqChecksumValue modelChecksum;
  vqChecksumValue sharedFunctionChecksum;
  vqChecksumValue portInterfaceChecksum;
  std::string sharedFunctionName;
  Prototype prototype;
};

/// Records keep the order in which they were first registered. Each lookup answers null when there is none.
class SharedCodeStore {
public:
  /// The build's one view of that file, which need not exist. A damaged file is refused with a diagnostic.
  static SharedCodeStore& open(const std::filesystem::path& file);

  const std::vector<SharedFunction>& getFunctions() const { return functions_; }
  const SharedFunction* findFunction(const vqChecksumValue& identity) const;
  const SharedFunction* findFunction(const std::string& name) const;
  std::vector<const SharedFunction*> findFunctionsOf(const std::string& libraryBlockPath) const;

  const std::vector<SCMCodeGenerationContext>& getContexts() const { return contexts_; }
  /// The first context, in the store's order, with that name, shared function name or checksum.
  const SCMCodeGenerationContext* findContextForName(const std::string& name) const;
  const SCMCodeGenerationContext* findContextForSharedFunctionName(const std::string& name) const;
  const SCMCodeGenerationContext* findContextForChecksum(const vqChecksumValue& sharedFunctionChecksum) const;
  const SCMCodeGenerationContext* findContextForPortInterface(const vqChecksumValue& portInterfaceChecksum) const;
  /// The identities of the contexts, by the name of their library block.
  const std::map<std::string, std::vector<std::string>>& getLibrarySubsystems() const { return librarySubsystems_; }

  /// A function whose identity is stored already keeps its record; a context replaces the one with its identity.
  void registerData(SharedFunction function);
  void registerData(SCMCodeGenerationContext context);
  void addCodeGenerationContext(const std::string& libraryBlockName, const std::string& contextIdentity);
  /// Hands the file to the build's outputs, so that it is replaced only when the build succeeds.
  void finalize() const;

private:
  void read(std::string_view text);

  std::filesystem::path file_;
  std::vector<SharedFunction> functions_;
  std::map<vqChecksumValue, std::size_t> functionsByIdentity_;
  std::map<std::string, std::size_t> functionsByName_;
  std::multimap<std::string, std::size_t> functionsByLibraryBlock_;
  void indexContexts();

  std::vector<SCMCodeGenerationContext> contexts_;
  std::map<std::string, std::size_t> contextsByName_;
  std::map<std::string, std::size_t> contextsBySharedFunctionName_;
  std::map<vqChecksumValue, std::size_t> contextsByChecksum_;
  std::map<vqChecksumValue, std::size_t> contextsByPortInterface_;
  std::map<std::string, std::vector<std::string>> librarySubsystems_;
};

} // namespace SCM
