// The feature flags (`VQFEAT_<key>`) and testing hooks (`VQHOOK_<key>`) that the library defines.
#pragma once

#include "support/PlatformFeatures.h"

#define VQ_FEATURE(key, ...) extern const VqFeature VQFEAT_##key;
#define VQ_TESTING_HOOK(key, ...) extern const VqTestingHook VQHOOK_##key;
#include "common/Features.def"
#undef VQ_FEATURE
#undef VQ_TESTING_HOOK
