// Marks a compiled diagram whose For Each subsystems have been handed to code generation.
#pragma once

class VQCGImplicitIterSSMgr {};
