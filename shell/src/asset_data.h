// The asset table built into this executable from the built page's folder
// (empty when the page was not built before the shell).
#pragma once

#include "shell/core/assets.h"

namespace shell {

AssetTable asset_table();

}  // namespace shell
