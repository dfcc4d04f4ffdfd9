#include "common/Features.h"

#define VQ_FEATURE(key, ...) const VqFeature VQFEAT_##key(#key, __VA_ARGS__);
#define VQ_TESTING_HOOK(key, ...) const VqTestingHook VQHOOK_##key(#key, __VA_ARGS__);
#include "common/Features.def"
#undef VQ_FEATURE
#undef VQ_TESTING_HOOK
