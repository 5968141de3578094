// The program's own resources (not data files): the set-up dialog's picture
// and the window icon, PNG files known by their resource numbers. The program
// links them in (resources/resources.cmake) and they register themselves
// from a static initialiser; without them every lookup finds nothing, and
// the dialog and the window simply go without.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "os/dialog_window.h"

namespace qm {

constexpr int kWindowIcon = 101;
constexpr int kDialogBitmap = 112;

struct ProgramResource {
    int id = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Makes `resources` the program's resources; they must outlive the program.
void registerProgramResources(const ProgramResource* resources, size_t count);

// The bytes of resource `id`; empty when the program has none.
std::span<const uint8_t> findProgramResource(int id);

// Resource `id` decoded to RGBA; an empty image (width 0) when it is
// missing or cannot be decoded, which is said once on stderr.
DialogImage loadProgramImage(int id);

}  // namespace qm
