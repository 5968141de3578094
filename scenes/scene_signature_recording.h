// The draw signatures of every scene, found by playing the whole demo once
// (no loop) on a recorder at 640x480, from the loading screen to the quit
// row, as the program plays it offline: the same start-up, the same clock
// stepping one frame at a time, the program's random numbers from their
// first value. The generated table scenes/scene_signatures_table.cpp holds
// the result; tools/scene_signatures writes it and a test compares the two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d/draw_signature.h"
#include "driver/scene_signatures.h"

namespace qm {

struct RecordedSceneSignatures {
    int32_t key;
    std::vector<DrawSignature> signatures;  // in the order first drawn
    // Runs of draws a device may fold (d3d/draw_chain.h), in the order
    // first drawn: every run of two or more passes that begins a frame's
    // sequence of consecutive draws (draws of one signature in a row
    // counted once) where the first can head a run and the others follow it.
    std::vector<DrawChain> chains;
};

// One row per scene in the order the scenes are first entered (the quit
// row last). A frame's draws count for the scene current when it began:
// the frame that hands over still draws the leaving scene. The program's
// random numbers are put back as they were.
std::vector<RecordedSceneSignatures> recordSceneSignatures(int fps);

// The source of scenes/scene_signatures_table.cpp for these rows.
std::string sceneSignaturesSource(const std::vector<RecordedSceneSignatures>& rows, int fps);

// The frame rate the table is recorded at.
inline constexpr int kSignatureRecordingFps = 30;

}  // namespace qm
