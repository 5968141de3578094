// scene_signatures: plays the whole demo on a recorder and writes the table
// of every scene's draw signatures that the program keeps.
//   scene_signatures scenes/scene_signatures_table.cpp
#include <cstdio>
#include <fstream>

#include "scenes/scene_signature_recording.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scene_signatures scenes/scene_signatures_table.cpp\n");
        return 2;
    }
    const auto rows = qm::recordSceneSignatures(qm::kSignatureRecordingFps);
    std::ofstream out(argv[1], std::ios::binary);
    out << qm::sceneSignaturesSource(rows, qm::kSignatureRecordingFps);
    if (!out) {
        std::fprintf(stderr, "scene_signatures: cannot write %s\n", argv[1]);
        return 1;
    }
    size_t total = 0;
    for (const auto& row : rows)
        total += row.signatures.size();
    std::printf("%zu scenes, %zu signatures written to %s\n", rows.size(), total, argv[1]);
    return 0;
}
