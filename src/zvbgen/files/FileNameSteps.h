// The two phases of naming the generated files, and what they share.
#pragma once

#include "engine/Fwd.h"
#include "identifiers/ModelInfo.h"

#include <string>
#include <string_view>

struct vqsvDiagnosticImpl;

namespace zvbfiles {

/// Whether systems have separate header and source names, and the model's files are named by rules.
bool controlsSourceFileNaming();

/// The base name of a system's header, and of its source; the same text unless source file naming is controlled.
const std::string& headerName(const bdCompInfo& system);
const std::string& sourceName(const bdCompInfo& system);
void setHeaderName(bdCompInfo& system, const std::string& name);
/// The source base name is set only while source file naming is controlled.
void setBothNames(bdCompInfo& system, const std::string& header, const std::string& source);

/// Claims a generated file name, with the source extension and with ".h", in the model infos. `owner` is the system's
/// block, or null for a file of the model.
[[nodiscard]] vqsvDiagnosticImpl* addFileNameToMdlInfos(const VQCompBD* cbd, const VQBlock* owner, MdlInfoType kind,
                                                        std::string_view name, bool report);

/// Phase 2: every other system takes the file of its callers, and the systems of one file become a file-name node.
[[nodiscard]] vqsvDiagnosticImpl* nameFileGroups(VQCompBD* cbd);

} // namespace zvbfiles
