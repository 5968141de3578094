/*
 * Picks display settings from a scene's file name and applies them in two stages. The constructor
 * uses them once, while loading, for lighting, orientation, environment maps and mesh flags. Each
 * draw then sets the camera, clip planes, culling, blending and fog on the device before
 * rendering. Mesh flags set at load time persist between draws, while the world matrix is put back
 * to identity after the scaled scenes.
 */
#include "tools/sceneview/scene_setup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "data/data_file.h"
#include "scene/half_turn.h"
#include "tools/sceneview/tga_header.h"

namespace sceneview {

using namespace qm;

namespace {

// The cast matters for accented names: toupper is undefined for negative values, which a plain
// char may hold.
std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

// Render states take 32-bit integers, so a float travels as its raw bits: 5.0f becomes 0x40A00000,
// not 5.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

SceneLook lookOf(const std::string& fileName) {
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
    // kept.
    std::string base = fileName.substr(fileName.find_last_of("/\\") + 1);
    base = upper(base);
    SceneLook l;
    if (base == "VILLE.MDL") {
        l.halfTurn = true;
        l.nearPlane = 0.03f;
        l.farPlane = 5;
        l.fogEnd = 5;
        l.cullMode = D3DCULL_NONE;
        l.environmentMap = "envmap.jpg";
        l.environmentMapped = {"Voit01", "Taxi01",   "Gargouille", "Bus01",    "Decap01",
                               "Voit02", "Police01", "Police02",   "Police03", "Police04"};
    } else if (base == "CIMETIERRE.MDL") {
        l.farPlane = 8;
        l.fogEnd = 7;
        l.environmentMap = "envmap.jpg";
        l.environmentMapped = {"Cav_Col_Int03", "Cav_Pt_Col_Int02", "Cav_Pt_Col_Int01",
                               "Cav_Col_Int02", "Cav_Col_Int01",    "Cav_Col_Int04"};
    } else if (base == "GROTTE.MDL") {
        l.whiteVertices = false;
        l.nearPlane = 0.3f;
        l.farPlane = 28;
    } else if (base == "TOUR.MDL") {
        l.farPlane = 10;
        l.fogEnd = 6;
        l.ghost = "Fantome";
    } else if (base == "METABALL.MDL") {
        l.spheres = true;
        l.nearPlane = 0.05f;
        l.farPlane = 40;
        l.cullMode = D3DCULL_NONE;
        l.environmentMap = "envmap2.jpg";
        l.environmentMapped = {"Sphere01"};
    } else if (base == "PARTICLE.MDL") {
        l.whiteVertices = false;
        l.spheres = true;  // no camera either: viewed like the spheres
        l.farPlane = 40;
        l.cullMode = D3DCULL_NONE;
    }
    // A name that matches no branch keeps the SceneLook defaults, so it has no fog.
    return l;
}

// Reads just the header of each .tga material and throws at the first one unreadableTga objects
// to. It has to run after Load, which fills the materials, and before LoadMaterialTextures, so
// that this message comes first.
void SceneView::checkTgaTextures() {
    for (qm::Material& material : scene_.materials) {
        const std::string& name = material.mapPath;
        // The length test keeps size() - 4 from wrapping on short names, which would make substr
        // throw.
        std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
        for (char& c : ext)
            c = char(std::tolower(uint8_t(c)));
        if (ext != ".tga") continue;
        qm::DataFile file;
        uint8_t header[kTgaHeaderSize] = {};
        // A file that is missing or short is the loader's to tell.
        if (!file.Open(name.c_str()) || file.Read(header, kTgaHeaderSize) != kTgaHeaderSize)
            continue;
        file.Close();
        if (const std::string why = unreadableTga(header); !why.empty())
            throw std::runtime_error("the texture [" + name + "] is a TGA of " + why);
    }
}

SceneView::SceneView(qm::RenderDevice& device, const std::string& fileName)
    : rd_(device), look_(lookOf(fileName)), scene_(&device) {
    if (look_.whiteVertices) scene_.lightingFloor = {255, 255, 255};
    scene_.Load(fileName.c_str());
    if (look_.halfTurn) qm::setHalfTurnAboutVertical(scene_.orientationMatrix);
    checkTgaTextures();
    scene_.LoadMaterialTextures();
    // The meshes borrow a raw pointer while environment_ owns the texture, so it must stay alive
    // as long as they are drawn. Listed names the file lacks are skipped.
    if (!look_.environmentMap.empty()) {
        environment_ = qm::LoadTexture(rd_, look_.environmentMap.c_str(), 0);
        for (const std::string& name : look_.environmentMapped)
            if (qm::MeshObject* m = scene_.FindMesh(name.c_str())) {
                m->flags |= qm::MESH_ENVMAP;
                m->environmentTexture = environment_.get();
            }
    }
    if (look_.spheres) {
        // Sphere02 has its flags replaced, but Sphere01 adds to its own, since it may have
        // received MESH_ENVMAP just above.
        if (qm::MeshObject* m = scene_.FindMesh("Sphere02")) m->flags = qm::MESH_LINES;
        if (qm::MeshObject* m = scene_.FindMesh("Sphere01")) m->flags |= qm::MESH_RENORMALISE;
    }
}

void SceneView::draw(uint32_t frame) {
    Direct3DDevice* d = rd_.device;
    rd_.setEye(0, 0, 10);
    rd_.setTarget(0, 0, 0);
    rd_.setRoll(0);
    // A quarter turn in radians, so 90 degrees.
    rd_.setFieldOfView(1.5707964f);
    rd_.setClipPlanes(look_.nearPlane, look_.farPlane);
    rd_.applyCamera();
    d->SetRenderState(D3DRENDERSTATE_CULLMODE, look_.cullMode);
    d->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    // One and one add source to destination wherever blending is later switched on without other
    // factors.
    d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    // Fog needs both a look that asks for it and a device that can do it; table fog is preferred
    // over vertex fog. It is linear from 0, so with fogEnd 5 a point at depth 2.5 is half fogged.
    if (look_.fogEnd > 0 && (rd_.canFogTable || rd_.canFogVertex)) {
        d->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
        if (rd_.canFogTable) {
            d->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
            d->SetRenderState(D3DRENDERSTATE_FOGTABLESTART, floatBits(0));
            d->SetRenderState(D3DRENDERSTATE_FOGTABLEEND, floatBits(look_.fogEnd));
        } else {
            d->SetLightState(D3DLIGHTSTATE_FOGMODE, D3DFOG_LINEAR);
            d->SetLightState(D3DLIGHTSTATE_FOGDENSITY, floatBits(0.4f));
            d->SetLightState(D3DLIGHTSTATE_FOGSTART, floatBits(0));
            d->SetLightState(D3DLIGHTSTATE_FOGEND, floatBits(look_.fogEnd));
        }
        d->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
        // fogOn mirrors the device's fog state, so change the two together.
        rd_.fogOn = true;
    } else {
        d->SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
        rd_.fogOn = false;
    }
    // Frame 2,781 is the first to pass, about 42 seconds in at 66 half-frames a second.
    if (!look_.ghost.empty() && frame > 2780)
        if (qm::MeshObject* m = scene_.FindMesh(look_.ghost.c_str()))
            m->flags = qm::MESH_ALPHABLEND;

    if (look_.spheres) {
        // The spheres scene's camera and scaled world; the frame turns them.
        rd_.setEye(0, 0, 7);
        // Applied again for the nearer eye; target, roll, field of view and clip planes carry over
        // from above.
        rd_.applyCamera();
        // At frame 66, t is 1, giving a = -0.6, b = 1 and c = 0.1 radians.
        const float t = frame / 66.0f, a = -0.6f * t, b = t, c = 0.1f * t;
        D3DMATRIX w = D3DMATRIX::identity();
        const float k = scene_.FindMesh("Sphere01") ? 0.1f : 0.25f;
        // The product, left to right, of a turn by c about z, by b about x and by a about y. At
        // frame 0 it is the identity.
        const float r[3][3] = {
            {std::cos(a) * std::cos(c) + std::sin(a) * std::sin(b) * std::sin(c),
             std::cos(b) * std::sin(c),
             std::sin(a) * std::cos(c) - std::cos(a) * std::sin(b) * std::sin(c)},
            {std::sin(a) * std::sin(b) * std::cos(c) - std::cos(a) * std::sin(c),
             std::cos(b) * std::cos(c),
             -std::cos(a) * std::sin(b) * std::cos(c) - std::sin(a) * std::sin(c)},
            {-std::sin(a) * std::cos(b), std::sin(b), std::cos(a) * std::cos(b)}};
        // Only the upper 3 by 3 is overwritten, so the identity's last row and column remain and
        // the world is scaled by k without being moved.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                w(i, j) = k * r[i][j];
        d->SetTransform(D3DTRANSFORMSTATE_WORLD, w);
        // The frame number affects this branch's motion through the world matrix alone; Render
        // gets a constant instead.
        scene_.Render(rd_, 0xFFFFFFFF);
        d->SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
        return;
    }
    d->SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
    scene_.Render(rd_, frame);
}

}  // namespace sceneview
