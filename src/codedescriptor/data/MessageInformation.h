// Links the entries of root message ports to the services through which the generated code reaches them.
#pragma once

namespace ZVBCG {

class ZVBContext;

/// Gives each such entry the constructor argument (C++ class code) or the work vector (C code) that holds its service,
/// and the type of that service's data.
void addMessageInformationForRootIO(const ZVBContext& context);

} // namespace ZVBCG
