// The IR's log while var groups are made and turned into types: the messages of the IR's parser, shown on the
// terminal.
#pragma once

#include "ir/Logger.h"

#include <memory>
#include <string_view>

namespace VQCG {

/// Logs for as long as it lives.
class VarGroupIRLog {
public:
  VarGroupIRLog() : fLogger({"CGEL", "Parser", "", 5}, Quenbrook::System::Level::Info) {
    CG::TheLogger::instance().addHandler(
        std::make_unique<Quenbrook::System::TerminalHandler>(Quenbrook::System::Level::Info));
  }

  /// What the IR library said when it failed.
  void logFailure(std::string_view message) const {
    CG::TheLogger::instance().log(Quenbrook::System::Level::Error, message);
  }

private:
  CG::TheLogger fLogger;
};

} // namespace VQCG
