// Decides the names of all generated files, and which systems share a file.
#pragma once

class VQCompBD;
struct vqsvDiagnosticImpl;

/// Fills the file names of every system, the file-name table and the diagram's file-name nodes. It needs the modules
/// and the systems' function names, and stops at the first name that cannot be used.
[[nodiscard]] vqsvDiagnosticImpl* CompZVBFileNames(VQCompBD* cbd);
