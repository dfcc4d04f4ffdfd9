// Forward declarations of the engine's classes, and what the tables of their facts need.
#pragma once

#include "engine/Fwd.def"
#include "engine/types/DTypeId.h"
#include "engine/types/DimsInfo.h"
#include "engine/types/StorageClass.h"
#include "engine/types/UnitTable.h"
#include "support/Facts.h"
#include "support/Owned.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>
