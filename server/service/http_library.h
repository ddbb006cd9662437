// cpp-httplib for the files that also compile a std::regex. Under the
// sanitizers GCC 12 warns falsely that a compiled regex's states are read
// uninitialised (inside <functional> and <regex>, its bug 105616): the two come
// in here, through httplib.h, with that warning off, so this goes before any
// other include that could bring them in first.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <httplib.h>

#include <functional>
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
