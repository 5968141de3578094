/*
 * Draws two sphere meshes, bent by travelling waves and turned by the clock, in front of a
 * textured backdrop with a logo, streaks, changing pictures and flashes. The entry loads the
 * textures, fills the shared quads and copies the meshes' vertices; each frame past 209 s starts
 * from those copies, and the demo time picks one of four phases. The lit quads share demo.litQuad
 * and take their brightness from the current material, so material, texture and camera have to be
 * set before a quad is drawn. Leaving puts the meshes' shape back before the scene that owns them
 * may be released.
 */
#include "scenes/spheres.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/fatal.h"
#include "base/math_constants.h"
#include "data/texture.h"
#include "driver/loading_screen.h"
#include "driver/timeline.h"
#include "fx/rand15.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scene/scene.h"

namespace qm {

namespace {

// Lit vertices carry no colour of their own, so this grey is what fades a quad in or out. It stays
// in force until the next call.
void material(RenderDevice& rd, float g) {
    D3DMATERIAL m;
    RenderDevice::fillMaterial(m, g, g, g);
    rd.material->SetMaterial(m);
}

void cameraReset(RenderDevice& rd) {
    applyAxisCamera(rd, 7, kHalfPi);
}

// The lit quad with vertex 0 at (xa, yb), 1 at (xa, yt), 2 at (xb, yb) and
// 3 at (xb, yt), drawn as one strip.
void quad(Demo& demo, float xa, float xb, float yb, float yt) {
    // Just x and y change here; z, normal and texture corners keep what spheresEnter wrote. The
    // corners are tied to the vertex numbers, so swapping xa with xb, or yb with yt, mirrors the
    // picture.
    std::array<D3DVERTEX, 4>& q = demo.litQuad;
    q[0].x = xa, q[0].y = yb;
    q[1].x = xa, q[1].y = yt;
    q[2].x = xb, q[2].y = yb;
    q[3].x = xb, q[3].y = yt;
    demo.device->drawStrip(q.data(), 4);
}

void setTexture(RenderDevice& rd, const Texture& texture) {
    rd.device->SetTexture(0, texture.texture);
}

// The mesh stays owned by the scene; the caller gets a reference into it, good only while the
// scene lives.
MeshObject& sphereMesh(Scene& scene, const char* name) {
    MeshObject* mesh = scene.FindMesh(name);
    if (!mesh) fatal("Can't find mesh [%s] in [MetaBall.mdl]", name);
    return *mesh;
}

// A ripple over the distance r whose height falls off as 800 / (r + soften). The softening keeps
// the divisor above zero at the centre: with 5 the height is 160 at r = 0 and 8 at r = 95.
float wave(float r, float rate, float phase, float soften) {
    return std::sin(r * rate + phase) * 800 / (r + soften);
}

// The spheres from their entry copies, bent, turned and scaled by k, drawn
// with the camera the frame has set.
void spherePass(Demo& demo, SpheresState& s, double t, float k, bool white) {
    RenderDevice& rd = *demo.device;
    rd.saveTransforms();
    if (white) material(rd, 1);
    // The frame has depth off for its quads; it stays on after this pass, so callers drawing flat
    // quads next must turn it off again.
    rd.device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    // The bending happens in the meshes' own space, before the world matrix applies, so the
    // ripples turn along with the spheres.
    wobbleSpheres(s.lineSphere->vertices, s.solidSphere->vertices, float(t));
    turnSpheres(s.rotation, t);
    // Scaling the first three rows shrinks every point by k in the row-vector convention, while
    // the last row is copied as it is. With k = 0.1 a vertex 100 units from the centre lands 10
    // units from it.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            s.world(i, j) = (i < 3 ? k : 1.0f) * s.rotation(i, j);
    rd.device->SetTransform(D3DTRANSFORMSTATE_WORLD, s.world);
    demo.sphereScene->Render(rd, 0xFFFFFFFFu);
    rd.restoreTransforms();
}

void backdrop(Demo& demo, SpheresState& s) {
    setTexture(*demo.device, *s.backdrop);
    quad(demo, 17.5f, -17.5f, -18.875f, 18.875f);
}

}  // namespace

// The line sphere leads: each offset is computed from its vertex and added to the solid vertex of
// the same index, so the two move together. Solid vertices past the line sphere's count stay put,
// and line vertices past the solid's count move alone.
void wobbleSpheres(std::vector<MeshVertex>& line, std::vector<MeshVertex>& solid, float s) {
    for (size_t i = 0; i < line.size(); ++i) {
        MeshVertex& p = line[i];
        MeshVertex* q = i < solid.size() ? &solid[i] : nullptr;
        float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        float d = wave(r, 0.0434f, s, 5);
        p.x += d;
        if (q) q->x += d;
        // This distance already includes the new x and leaves y out, and the third one uses the
        // new x and y. Reordering the three steps gives a different shape.
        r = std::sqrt(p.x * p.x + p.z * p.z);
        d = wave(r, 0.0434f, s, 5);
        p.y += d;
        if (q) q->y += d;
        r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // The phase runs backwards in time, so this ripple travels outwards while the other two
        // travel inwards. The larger softening holds it to 16 units at the centre.
        d = wave(r, 0.0436f, 22 - s, 50);
        p.z += d;
        if (q) q->z += d;
    }
}

// Writes the nine rotation terms only; the fourth row and column keep what m held. The terms are
// rotationZ(c) * rotationX(-b) * rotationY(-a) of scenes/matrix_math.h multiplied out, so a point
// turns about z first.
void turnSpheres(D3DMATRIX& m, double t) {
    // The angles come from the absolute time, not from a step per frame, so the pose does not
    // depend on the frame rate and rounding errors do not build up.
    const float a = float(-0.6 * t), b = float(t), c = float(0.1 * t);
    const float sa = std::sin(a), ca = std::cos(a);
    const float sb = std::sin(b), cb = std::cos(b);
    const float sc = std::sin(c), cc = std::cos(c);
    m._11 = ca * cc + sa * sb * sc;
    m._12 = cb * sc;
    m._13 = sa * cc - ca * sb * sc;
    m._21 = sa * sb * cc - ca * sc;
    m._22 = cb * cc;
    m._23 = -ca * sb * cc - sa * sc;
    m._31 = -sa * cb;
    m._32 = sb;
    m._33 = ca * cb;
}

// A new picture every 1 / 2.1134 = 0.473 s, wrapping after 18. At u = 0 the product is 1.796, so
// the show opens on index 1 and moves to 2 at about u = 0.096. Below u = -0.85 the index could
// turn negative; the frame passes u from 0 up.
int spheresPictureIndex(double u) {
    return int((u + 0.85) * 2.1134) % 18;
}

void spheresEnter(Demo& demo) {
    SpheresState& s = demo.freshState<SpheresState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;

    applyAxisCamera(rd, 6, kHalfPi, 0.05f, 40);
    d3d.GetTransform(D3DTRANSFORMSTATE_WORLD, demo.savedWorld);

    s.environment = LoadTexture(rd, "envmap2.jpg", 0);
    s.backdrop = LoadTexture(rd, "fondbouledisto.jpg", 0);
    s.logo = LoadTexture(rd, "logoquillmara.jpg", 0);
    s.streak = LoadTexture(rd, "light.jpg", 0);
    s.white = LoadTexture(rd, "blanc.jpg", 0);

    // The texture corners sit just inside the edges, so no wrapped texel
    // shows along the borders.
    const float xs[4] = {6, 6, -6, -6}, ys[4] = {-7.55f, 7.55f, -7.55f, 7.55f};
    const float us[4] = {0.002f, 0.002f, 0.998f, 0.998f};
    const float vs[4] = {0.998f, 0.002f, 0.998f, 0.002f};
    for (int i = 0; i < 4; ++i)
        demo.litQuad[i] = {xs[i], ys[i], -10, 0, 0, 1, us[i], vs[i]};
    // The pattern for the flashes, to be filled before the loop below hands it to each FadeQuad.
    const float fx[4] = {0.3f, 0.3f, -0.3f, -0.3f}, fy[4] = {0.3f, -0.3f, 0.3f, -0.3f};
    const float fu[4] = {0.002f, 0.002f, 0.998f, 0.998f};
    const float fv[4] = {0.002f, 0.998f, 0.002f, 0.998f};
    for (int i = 0; i < 4; ++i)
        demo.scratchQuad[i] = {fx[i], fy[i], 0, 0, 0x00FFFFFF, 0, fu[i], fv[i]};

    const uint32_t flashStarts[4] = {cue::ms(cue::sphereFlashes[0]), cue::ms(cue::sphereFlashes[1]),
                                     cue::ms(cue::sphereFlashes[2]),
                                     cue::ms(cue::sphereFlashes[3])};
    // The first two flashes come up in 10 ms and the last two in 400 ms, with a longer hold.
    const uint32_t flashFadeIns[4] = {10, 10, 400, 400};
    const uint32_t flashHolds[4] = {100, 100, 200, 200};
    for (int i = 0; i < 4; ++i) {
        s.flashes[i] =
            makeToolkitObject<FadeQuad>(demo.scratchQuad, rd.device, flashStarts[i],
                                        flashFadeIns[i], flashHolds[i], 1000, 0, 0, 30, 25);
    }

    // Without the z-buffer flag the line sphere is drawn with depth off.
    s.lineSphere = &sphereMesh(*demo.sphereScene, "Sphere02");
    s.lineSphere->flags = MESH_LINES;
    s.solidSphere = &sphereMesh(*demo.sphereScene, "Sphere01");
    // Added to the flags the mesh already has, whereas the line sphere's are replaced outright.
    s.solidSphere->flags |= MESH_ENVMAP | MESH_RENORMALISE;
    s.solidSphere->environmentTexture = s.environment.get();

    // Taken before any frame bends the meshes. The frame copies these back over the live vertices
    // without resizing, so the vertex counts must not change while the scene runs.
    s.lineRest = s.lineSphere->vertices;
    s.solidRest = s.solidSphere->vertices;

    for (SphereStreak& streak : s.streaks) {
        // The speed also serves as the streak's brightness in the frame.
        streak.speed = randUnit();
        // The sine keeps the start between -10 and -2; a random 0.25 gives sin = 1 and a start of
        // -2.
        streak.start = float(std::sin(2 * kPi * randUnit()) * 4 - 6);
    }

    material(rd, 1);

    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    d3d.SetRenderState(D3DRENDERSTATE_EDGEANTIALIAS, 2);
    d3d.SetRenderState(D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_SORTDEPENDENT);
    d3d.SetRenderState(D3DRENDERSTATE_SUBPIXEL, 1);
    d3d.SetRenderState(D3DRENDERSTATE_SUBPIXELX, 0);
    d3d.SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0);
    // The quads wind both ways, since the middle streaks run from low to high x and the others
    // from high to low; culling either side would lose some.
    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);

    // The brightening in spheresFrame is measured from here, after the loading.
    s.enterTime = demo.updateDemoTime();
}

void spheresFrame(Demo& demo) {
    SpheresState& s = demo.state<SpheresState>();
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;
    const double t = demo.updateDemoTime();

    // Up to 209 s the flashes alone are drawn.
    if (t > 209) {
        // With depth off the quads neither test nor write it, so the backdrop cannot hide the
        // spheres drawn after it, whatever its z.
        d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        // The wave is applied afresh to the entry shape, never on top of
        // the last frame's.
        std::copy(s.lineRest.begin(), s.lineRest.end(), s.lineSphere->vertices.begin());
        std::copy(s.solidRest.begin(), s.solidRest.end(), s.solidSphere->vertices.begin());
        // A point on a unit circle, going round in about 2.1 s; the full show sways its layers by
        // it.
        const float C = float(std::cos(3 * t)), N = float(std::sin(3 * t));

        if (t < 212) {
            // Everything brightens from black while the spheres grow from
            // nothing; a frame at the entry time itself has nothing to show.
            if (t - s.enterTime > 0) {
                // Runs from 0 to 1. Here enterTime < t < 212, so the divisor is positive. An entry
                // at 210 s gives 0.5 at 211 s: half brightness and a sphere scale of 0.05.
                const float f = float((t - s.enterTime) / (212 - s.enterTime));
                material(rd, f);
                cameraReset(rd);
                backdrop(demo, s);
                spherePass(demo, s, t, 0.1f * f, false);
            }
        } else if (t < 215) {
            material(rd, 1);
            cameraReset(rd);
            backdrop(demo, s);
            spherePass(demo, s, t, 0.1f, false);
        } else if (t < cue::spheresFull) {
            s.lineSphere->flags = MESH_LINES;
            material(rd, 1);
            cameraReset(rd);
            backdrop(demo, s);
            spherePass(demo, s, t, 0.1f, false);

            // The logo slides in from the left and brightens past white
            // (1.4 at 219.2 s) before the full show starts.
            material(rd, float((t - 215) / 3));
            rd.saveTransforms();
            d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
            d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
            cameraReset(rd);
            // Falls from 2 at 215 s to 0 at 218 s and goes on below zero, so the slide does not
            // stop there: the edges go from 7.5 and -17.5 to 12.5 and -12.5, then on to 14.5 and
            // -10.5 at 219.2 s.
            const float m = float(2 * (1 - (t - 215) / 3));
            setTexture(rd, *s.logo);
            quad(demo, (5 - m) * 2.5f, (-5 - m) * 2.5f, -27.5f, 2.5f);
            d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
            rd.restoreTransforms();
        } else {
            s.lineSphere->flags = MESH_LINES;
            material(rd, 1);
            cameraReset(rd);
            setTexture(rd, *s.backdrop);
            // The half width is 18.75 instead of 17.5, so even at the far end of the one-unit sway
            // 17.75 units remain on the short side.
            quad(demo, C + 18.75f, C - 18.75f, N - 18.875f, N + 18.875f);

            d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
            // One plus one adds the streaks and the picture to the backdrop, so black areas of
            // them leave it unchanged.
            d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
            d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
            setTexture(rd, *s.streak);
            const double u = t - cue::spheresFull;
            for (const SphereStreak& streak : s.streaks) {
                material(rd, streak.speed);
                // With start -6 and speed 0.5, u = 8 gives p = -2: the upper streak spans -5 to
                // -6.125 and the middle one 5 to 5.75, before the sway. The middle row has its
                // sign flipped, so it travels against the other two.
                const float p = float(streak.start + streak.speed * u);
                quad(demo, 2.5f * p + C, 2.5f * (p - 0.45f) + C, N + 2.5f, N + 3.5f);
                quad(demo, -2.5f * p + C, -2.5f * (p - 0.3f) + C, N - 0.5f, N + 0.5f);
                quad(demo, 2.5f * p + C, 2.5f * (p - 0.3f) + C, N - 3.5f, N - 2.5f);
            }

            material(rd, 1);
            // The index runs from 0 to 17, so eighteen loaded pictures must be in the Demo by now.
            setTexture(rd, *demo.pictures[size_t(spheresPictureIndex(u))]);
            quad(demo, -4.5f, -14.5f, 4.75f, 16.75f);
            d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);

            spherePass(demo, s, t, 0.1f, true);

            material(rd, 1);
            rd.saveTransforms();
            d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
            d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
            cameraReset(rd);
            setTexture(rd, *s.logo);
            // Still 25 by 30 units as in the slide-in, but its sway has sine and cosine swapped
            // against the backdrop's, so the two layers drift apart.
            quad(demo, N + 12.5f, N - 12.5f, 1.4f * C - 25, 1.4f * C + 5);
            d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
            rd.restoreTransforms();
        }
    }

    // The flashes take whatever blend factors were left: the streaks' or
    // the sphere renderer's.
    material(rd, 1);
    rd.saveTransforms();
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    cameraReset(rd);
    // The flashes' start times are in milliseconds of demo time, so the clock is handed over in
    // the same unit.
    const uint32_t ms = uint32_t(t * 1000);
    for (std::unique_ptr<FadeQuad>& flash : s.flashes)
        flash->draw(ms, *s.white);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    rd.restoreTransforms();

    if (t > cue::spheresEnd) demo.switchScene(7);
}

void spheresLeave(Demo& demo) {
    SpheresState& s = demo.state<SpheresState>();
    // When the sequence loops the meshes stay: they get their file shape
    // back, or the next pass would bend this pass's last bent shape, and
    // keep their flags but not a pointer to a texture that is going. (At
    // the Demo's destruction the scene may already be gone.)
    if (demo.sphereScene && s.lineSphere && s.solidSphere) {
        std::copy(s.lineRest.begin(), s.lineRest.end(), s.lineSphere->vertices.begin());
        std::copy(s.solidRest.begin(), s.solidRest.end(), s.solidSphere->vertices.begin());
        s.solidSphere->environmentTexture = nullptr;
    }
    s.lineRest = {};
    s.solidRest = {};

    s.environment.reset();
    s.backdrop.reset();
    s.logo.reset();
    s.streak.reset();
    for (std::unique_ptr<FadeQuad>& flash : s.flashes)
        flash.reset();

    // Comes after the meshes were put right, since it may free the scene that owns them; the mesh
    // pointers are cleared below so that none is left dangling.
    releaseOnLastPass(demo, demo.sphereScene);
    releasePicturesOnLastPass(demo);
    s.lineSphere = nullptr;
    s.solidSphere = nullptr;

    demo.device->device->EvictManagedTextures();
}

}  // namespace qm
