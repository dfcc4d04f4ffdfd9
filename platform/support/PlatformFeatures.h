// The feature flags (`VQFEAT_<key>`) and testing hooks (`VQHOOK_<key>`) that the platform defines.
#pragma once

#include "support/Switch.h"

#define VQ_FEATURE(key, ...) extern const VqFeature VQFEAT_##key;
#define VQ_TESTING_HOOK(key, ...) extern const VqTestingHook VQHOOK_##key;
#include "support/PlatformFeatures.def"
#undef VQ_FEATURE
#undef VQ_TESTING_HOOK
