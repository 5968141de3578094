/*
 * Constant initialisation readies both before any dynamic initialiser can allocate.
 */
#include "shell/allocation_count.h"

namespace qm {

constinit std::atomic<uint64_t> allocationCount{0};
constinit std::atomic<bool> allocationsCounted{false};

}  // namespace qm
