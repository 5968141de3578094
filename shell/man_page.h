// The manual page, written from the option table that --help prints, so
// that the two list the same options with the same words.
#pragma once

#include <cstdio>

namespace CLI {
class App;
}

namespace qm {

// The whole page in roff (man macros), section 6.
void writeManPage(const CLI::App& app, const char* version, std::FILE* out);

}  // namespace qm
