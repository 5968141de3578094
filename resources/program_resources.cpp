// The program's own resources: the set-up dialog's picture and the window
// icon, as PNG files built into the program and registered at start-up.
#include <cstddef>
#include <cstdint>

#include "shell/program_resources.h"

// The assembler finds the files on its include path (the build's resource
// folder).
__asm__(
    "    .section .rodata\n"
    "    .balign 16\n"
    "qm_resource_112:\n"
    "    .incbin \"dialog112.png\"\n"
    "qm_resource_112_end:\n"
    "    .balign 16\n"
    "qm_resource_101:\n"
    "    .incbin \"icon101.png\"\n"
    "qm_resource_101_end:\n"
    "    .globl qm_resource_112, qm_resource_112_end, qm_resource_101, qm_resource_101_end\n"
    "    .previous\n");

extern "C" const uint8_t qm_resource_112[], qm_resource_112_end[];
extern "C" const uint8_t qm_resource_101[], qm_resource_101_end[];

namespace {

qm::ProgramResource resources[2];

struct RegisterResources {
    RegisterResources() {
        resources[0] = {qm::kDialogBitmap, qm_resource_112,
                        size_t(qm_resource_112_end - qm_resource_112)};
        resources[1] = {qm::kWindowIcon, qm_resource_101,
                        size_t(qm_resource_101_end - qm_resource_101)};
        qm::registerProgramResources(resources, 2);
    }
} registerResources;

}  // namespace
