// Former home of the engine's JSON value; the site model still includes it.
// Remove once nothing does.
#pragma once

#include "engine/text/json.h"
