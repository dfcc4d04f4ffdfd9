#include "support/PlatformFeatures.h"

// The engine's own switches are listed under this file and one group; the library's name their defining source.
#define VQ_FEATURE(key, ...)                                                                                           \
  const VqFeature VQFEAT_##key(#key, __VA_ARGS__, "support/PlatformFeatures", "Vequor Platform");
#define VQ_TESTING_HOOK(key, ...)                                                                                      \
  const VqTestingHook VQHOOK_##key(#key, __VA_ARGS__, "support/PlatformFeatures", "Vequor Platform");
#include "support/PlatformFeatures.def"
#undef VQ_FEATURE
#undef VQ_TESTING_HOOK
