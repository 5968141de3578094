/*
 * Draws the sprites of special lights from one shared quad, which is scaled, spun, turned to face
 * the camera and submitted as a four-vertex strip. Both draw functions walk the scene's lights,
 * skip those without the needed flag or texture, and read the view matrix back from the device, so
 * the view transform must be set beforehand. Both restore the cull mode they found and leave alpha
 * blending off.
 */
#include "scene/lens_flares.h"

#include <array>
#include <cmath>

#include "render/render_device.h"
#include "scene/scene.h"
#include "scene/track_time.h"

namespace qm {

namespace {

float distanceBetween(const D3DVECTOR& a, const D3DVECTOR& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The scene's flare quad scaled by `size`, turned by `angle` about its centre
// in the camera's plane, and carried from camera axes to world axes at `at`.
void drawSprite(const Scene& scene, Direct3DDevice& d3d, const D3DMATRIX& view, Texture* texture,
                const D3DVECTOR& at, float size, float angle) {
    // Works on a copy, because the next sprite starts from the same unscaled quad.
    std::array<MeshVertex, 4> corners = scene.flareQuad;
    const float c = std::cos(angle), s = std::sin(angle);
    for (MeshVertex& corner : corners) {
        const float qx = corner.x * size, qy = corner.y * size, qz = corner.z * size;
        const float rx = qx * c + qy * s;
        const float ry = -qx * s + qy * c;
        const float rz = qz;
        // World to camera uses the columns of the view matrix; using its rows applies the
        // transpose, which undoes a pure rotation. The view's translation is left out because `at`
        // places the quad.
        corner.x = view._11 * rx + view._12 * ry + view._13 * rz + at.x;
        corner.y = view._21 * rx + view._22 * ry + view._23 * rz + at.y;
        corner.z = view._31 * rx + view._32 * ry + view._33 * rz + at.z;
    }
    d3d.SetTexture(0, texture->texture);
    d3d.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_COLORTEX2, corners.data(), 4, 0);
}

}  // namespace

void DrawLensFlares(Scene& scene, RenderDevice& device) {
    Direct3DDevice& d3d = *device.device;
    d3d.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // One-to-one blending adds the sprite to the picture, so black texels change nothing. With the
    // z-buffer off, meshes in front do not hide the flare.
    d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    uint32_t cull = 0;
    d3d.GetRenderState(D3DRENDERSTATE_CULLMODE, cull);
    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    if (device.fogOn) d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);

    for (Light& light : scene.lights) {
        if (!light.lensFlare || !light.flareTexture) continue;
        // Scaling by the distance keeps the sprite's size on screen; the same
        // distance turns it, so it spins as the camera comes and goes.
        const float d = distanceBetween(scene.cameraPosition, light.position);
        D3DMATRIX view;
        d3d.GetTransform(D3DTRANSFORMSTATE_VIEW, view);
        // A light 200 units away gets a quad 200 times the stored size, turned by 200 radians.
        drawSprite(scene, d3d, view, light.flareTexture, light.position, d, d);
    }

    if (device.fogOn) d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, cull);
}

void DrawFlyLights(Scene& scene, RenderDevice& device, const TrackTime& time) {
    Direct3DDevice& d3d = *device.device;
    // Blend factors and texture stages are not set here, so the trail is drawn with those the
    // device holds, such as the additive ones DrawLensFlares leaves.
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    uint32_t cull = 0;
    d3d.GetRenderState(D3DRENDERSTATE_CULLMODE, cull);
    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);

    for (Light& light : scene.lights) {
        if (!light.fly || !light.flareTexture || light.positionTrack.empty()) continue;
        D3DMATRIX view;
        d3d.GetTransform(D3DTRANSFORMSTATE_VIEW, view);
        const TrackRecord at = time.value(light.positionTrack);
        // Emit before update: update leaves pointers into the particle vector in `sorted`, and a
        // later push_back could invalidate them. The new particle is therefore aged once before
        // its first draw.
        light.flyTrail.emit({at.x, at.y, at.z});
        const size_t count = light.flyTrail.update(view);
        for (size_t i = 0; i < count; ++i) {
            const FlyParticle& p = *light.flyTrail.sorted[i].second;
            const float d = distanceBetween(scene.cameraPosition, p.position);
            // The size stays at 4, so trail quads shrink with distance in perspective, unlike
            // flares; the distance only sets their spin.
            drawSprite(scene, d3d, view, light.flareTexture, p.position, 4.0f, d);
        }
    }

    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    d3d.SetRenderState(D3DRENDERSTATE_CULLMODE, cull);
}

}  // namespace qm
