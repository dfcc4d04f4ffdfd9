// One generated file of system code: the systems in it, and what it depends on.
#pragma once

#include <string>
#include <vector>

class SubsystemBlock;
class VQBlock;

struct FileNameNode {
  /// The root system is a null entry.
  std::vector<const SubsystemBlock*> systems;
  /// The base name of the header, by which the file is known.
  std::string fileName;
  std::string sourceName;
  std::string dataName;
  /// For each other file that this one calls, a system in it.
  std::vector<const SubsystemBlock*> calledFiles;
  /// The reused functions whose shared structure a system of this file needs.
  std::vector<const SubsystemBlock*> reusableParents;
  std::vector<const VQBlock*> referencedModels;
  /// The file holds the root system, or the system that stands for a referenced model.
  bool containsModelReference = false;
  /// The file is written straight from the IR, with no module file in between.
  bool isDirectEmit = false;
};
