// Key 5, from about 210 s to 240.4 s: the two spheres of the shared
// MetaBall scene, both bent by one travelling wave and turning slowly, the
// solid one environment-mapped and the other drawn as lines, in front of a
// textured backdrop. The title logo slides in at 215 s; from 219.2 s the
// backdrop drifts, 101 light streaks race across in three rows, the
// shared pictures cycle in the upper left and white flashes fire.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "driver/demo.h"
#include "fx/fade_quad.h"
#include "scene/mesh_object.h"

namespace qm {

struct SphereStreak {
    float start = 0;  // b: where the streak sets off, in [-10, -2]
    float speed = 0;  // sigma: how fast it runs, and how bright it is
};

struct SpheresState {
    double enterTime = 0;

    std::unique_ptr<Texture> environment;  // "envmap2.jpg", Sphere01's reflection
    std::unique_ptr<Texture> backdrop;     // "fondbouledisto.jpg"
    std::unique_ptr<Texture> logo;         // "logoquillmara.jpg"
    std::unique_ptr<Texture> streak;       // "light.jpg"
    // "blanc.jpg": the flashes' white. The water scene takes it over and
    // releases it, so leave keeps it.
    std::unique_ptr<Texture> white;

    std::array<std::unique_ptr<FadeQuad>, 4> flashes;

    MeshObject* lineSphere = nullptr;   // "Sphere02"
    MeshObject* solidSphere = nullptr;  // "Sphere01"
    // Both meshes' vertices as they were at entry: every frame starts from them.
    std::vector<MeshVertex> lineRest;
    std::vector<MeshVertex> solidRest;

    std::array<SphereStreak, 101> streaks;

    // The turn R and the world matrix W; R keeps its fourth row and column.
    D3DMATRIX rotation = D3DMATRIX::identity();
    D3DMATRIX world = D3DMATRIX::identity();
};

void spheresEnter(Demo& demo);
void spheresFrame(Demo& demo);
void spheresLeave(Demo& demo);

// The wave that bends both spheres at time s (seconds, as a float): each
// displacement is measured on the line sphere and added to both, so they
// stay congruent. Vertices of the solid sphere past the line sphere's count
// are left alone.
void wobbleSpheres(std::vector<MeshVertex>& line, std::vector<MeshVertex>& solid, float s);

// The upper-left 3x3 of the spheres' turn at demo time t; the rest of
// `rotation` is untouched.
void turnSpheres(D3DMATRIX& rotation, double t);

// The shared picture shown u seconds after 219.2 s (0 is "pic1.jpg").
int spheresPictureIndex(double u);

}  // namespace qm
