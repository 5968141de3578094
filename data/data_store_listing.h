// Prints the embedded data store: one file a line, its name and its size in
// bytes, in name order.
#pragma once

#include <cstdio>

namespace qm {

void listDataStore(std::FILE* out);

}  // namespace qm
