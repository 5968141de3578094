// What every fuzz target shares: the input becomes the one file of the data
// store under the name the loader is asked for, so the loader reads it
// through the same DataFile path as the program's own data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::fuzz {

// Makes `data` the only file of the store, named `name` (upper case). The
// bytes must stay alive while the file is read.
void storeInput(const char* name, const uint8_t* data, size_t size);

}  // namespace qm::fuzz
