// The loading screen and the assets that several scenes take from the Demo
// instead of loading them on entry. Start-up draws the first image between
// BeginScene and EndScene, then preload loads the six shared scenes, the
// eighteen pictures and the progress bar's own textures, redrawing the
// screen with one more of the ten slots filled at each of ten points; after
// each redraw the device prepares a tenth of every scene's draws
// (Demo::prepareDraws), so the bar moves while it builds their code.
//
// The shared assets are released by the last scene that uses them, on its
// leave and only when the sequence does not loop (releaseOnLastPass); with
// the loop on they stay for the next pass and the Demo's destruction
// releases the scenes.
#pragma once

#include <array>
#include <memory>

#include "driver/demo.h"

namespace qm {

// The loading screen's image on its own (its texture is kept only until the
// preload has drawn the first progress frame). The caller begins and ends
// the Direct3D scene and presents.
void drawLoadingScreen(Demo& demo);

// Loads every shared asset in order, drawing the progress bar ten times.
void preload(Demo& demo);
// The same in steps of a few assets each, for a platform that shows a frame
// only between steps (a web page): preloadStep(demo, 0) to
// preloadStep(demo, preloadSteps() - 1), in order, is preload(demo).
int preloadSteps();
void preloadStep(Demo& demo, int step);

// One whole frame of the loading screen with `filled` slots filled, presented.
void drawProgress(Demo& demo, int filled);

// Progress slot i (0 to 9) as a four-vertex strip. The camera looks down -z
// from +z, so larger x is further left on screen: slot 0 is the leftmost.
std::array<D3DVERTEX, 4> progressSlot(int i);

// With loop off, the shared scene goes (material textures, then the scene);
// with loop on, or kept for a player that seeks back, it stays for the next
// pass.
void releaseOnLastPass(Demo& demo, std::unique_ptr<Scene>& scene);
// With loop off (and not kept), the eighteen pictures go.
void releasePicturesOnLastPass(Demo& demo);

}  // namespace qm
