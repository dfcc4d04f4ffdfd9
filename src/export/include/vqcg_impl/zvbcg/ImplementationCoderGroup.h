// Which variant of a polymorphic coder data group holds a model's data.
#pragma once

namespace VQCG {
class CGModel;
class CoderDataGroup;
} // namespace VQCG

namespace ZVBCG {

/// The single-instance variant of a multi-instance one when the model has one instance; any other group itself.
VQCG::CoderDataGroup* getImplementationCoderGroup(VQCG::CoderDataGroup* group, const VQCG::CGModel* model);

} // namespace ZVBCG
