
// Asks the compiled diagram, so `root` must already own one.
bool IsBdInSimMode(const VQRootBD* root) {
  return root->getCompBd()->isCompiledForSimulation();
}
