// What a model knows about the libraries that its subsystems come from.
#pragma once

#include "engine/diagram/DiagnosticLevel.h"

#include <map>
#include <optional>
#include <set>
#include <string>

class VQBlock;

/// Of a subsystem that is linked to a library block, or that refers to a subsystem file.
struct LibraryLink {
  /// The name of the subsystem file; empty for a library link.
  std::string subsystemReference;
  /// The library block has code-generation contexts.
  bool hasCodeContexts = false;
  /// The path of the block that the library block is itself linked to, if that one has contexts of its own.
  std::string nestedContextOrigin;
  /// The context that a test harness has selected for the subsystem.
  std::string activeCodeContext;
  bool isFromComponentContext = false;
  VQ_KEYS(subsystemReference, hasCodeContexts, nestedContextOrigin, activeCodeContext, isFromComponentContext)
};

/// The model is a test harness around one block of a library.
struct TestHarness {
  /// The block's path in its library, and its copy in the harness.
  std::string libraryBlock;
  VQBlock* componentUnderTest = nullptr;
  /// The harness exists to generate the block's code.
  bool isCodeContext = true;
  VQ_KEYS(libraryBlock, componentUnderTest, isCodeContext)
};

enum class CodeGenFolderStructure { ModelSpecific = 0, TargetEnvironmentSubfolder = 1 };
VQ_ENUM_KEYS(CodeGenFolderStructure, ModelSpecific, TargetEnvironmentSubfolder)

/// Whether a build can generate shared functions, or why not.
enum class SharedFunctionsReason {
  SharedConstantsOff = 1,
  SharedCodePlacementAuto = 3,
  DataAlignment = 8,
  DataTypeReplacement = 9,
  MemorySections = 10,
  Available = 12,
};
VQ_ENUM_KEYS(SharedFunctionsReason, SharedConstantsOff, SharedCodePlacementAuto, DataAlignment, DataTypeReplacement,
             MemorySections)

/// The section `libraryCode` of a model file. None of it changes the code of a shared function.
struct LibraryCodeSettings {
  /// The folder of each library's file, relative to the output folder. A library that is not listed cannot be found.
  std::map<std::string, std::string> libraries;
  /// The contexts whose block functions have changed since their code was generated.
  std::set<std::string> outdatedContexts;
  std::optional<TestHarness> harness;
  /// The diagram being built is itself a library.
  bool isLibrary = false;
  /// It counts only when the setting `sharedFunctions` is off.
  SharedFunctionsReason whyNoSharedFunctions = SharedFunctionsReason::SharedConstantsOff;
  CodeGenFolderStructure folderStructure = CodeGenFolderStructure::TargetEnvironmentSubfolder;

  /// What to report when library code is not used, when a shared function has changed, and when no context has the
  /// ports of a subsystem.
  DiagnosticLevel unusedLibraryCode = DiagnosticLevel::Warning;
  DiagnosticLevel changedSubsystem = DiagnosticLevel::None;
  DiagnosticLevel unmatchedInterface = DiagnosticLevel::None;
  VQ_KEYS(libraries, outdatedContexts, harness, isLibrary, whyNoSharedFunctions, folderStructure, unusedLibraryCode,
          changedSubsystem, unmatchedInterface)
};
