// Drawing a loaded scene at one frame index: the camera from its baked
// tracks, animated meshes moved on the processor into their work vertices,
// every mesh in one indexed draw (two for sphere mapping on a single texture
// stage), then the special lights' sprites.
#include <cmath>

#include "d3d/matrix_product.h"
#include "render/render_device.h"
#include "scene/lens_flares.h"
#include "scene/scene.h"
#include "scene/track_time.h"

namespace qm {

namespace {

// R from the quaternion, times the scene's orientation matrix, with the
// first three rows made unit length over their first three elements.
D3DMATRIX meshRotation(const TrackRecord& q, const D3DMATRIX& orientation) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    D3DMATRIX rot = {1 - 2 * (y * y + z * z),
                     2 * (x * y - w * z),
                     2 * (x * z + w * y),
                     0,
                     2 * (x * y + w * z),
                     1 - 2 * (x * x + z * z),
                     2 * (y * z - w * x),
                     0,
                     2 * (x * z - w * y),
                     2 * (y * z + w * x),
                     1 - 2 * (x * x + y * y),
                     0,
                     0,
                     0,
                     0,
                     1};
    D3DMATRIX t = multiply(rot, orientation);
    for (int i = 0; i < 3; ++i) {
        const float length = std::sqrt(t(i, 0) * t(i, 0) + t(i, 1) * t(i, 1) + t(i, 2) * t(i, 2));
        if (length == 0) continue;
        for (int j = 0; j < 3; ++j)
            t(i, j) /= length;
    }
    t._41 = 0;
    t._42 = 0;
    t._43 = 0;
    t._44 = 1;
    return t;
}

// T . v over the first three elements of the first three rows.
D3DVECTOR turn(const D3DMATRIX& t, float x, float y, float z) {
    return {t._11 * x + t._12 * y + t._13 * z, t._21 * x + t._22 * y + t._23 * z,
            t._31 * x + t._32 * y + t._33 * z};
}

// Moves the mesh into its work vertices by its tracks at that time; returns
// the records to draw.
const MeshVertex* placeVertices(MeshObject& mesh, const TrackTime& time,
                                const D3DMATRIX& orientation) {
    const bool moves = !mesh.positionTrack.empty();
    const bool turns = !mesh.rotationTrack.empty();
    if (!moves && !turns) return mesh.vertices.data();

    const TrackRecord move = moves ? time.value(mesh.positionTrack) : TrackRecord{};
    const D3DMATRIX t = turns ? meshRotation(time.rotation(mesh.rotationTrack), orientation)
                              : D3DMATRIX::identity();
    const D3DVECTOR& pivot = mesh.pivot;
    const D3DVECTOR& centre = mesh.centre;
    for (uint32_t j = 0; j < mesh.vertexCount; ++j) {
        const MeshVertex& p = mesh.vertices[j];
        MeshVertex& out = mesh.workVertices[j];
        out = p;
        if (moves && turns) {
            const D3DVECTOR v = turn(t, p.x - pivot.x, p.y - pivot.y, p.z - pivot.z);
            out.x = v.x + move.x + pivot.x;
            out.y = v.y + move.y + pivot.y;
            out.z = v.z + move.z + pivot.z;
        } else if (moves) {
            out.x = p.x + move.x;
            out.y = p.y + move.y;
            out.z = p.z + move.z;
        } else {
            const D3DVECTOR v = turn(t, p.x - centre.x, p.y - centre.y, p.z - centre.z);
            out.x = v.x + t._14 + centre.x;
            out.y = v.y + t._24 + centre.y;
            out.z = v.z + t._34 + centre.z;
        }
    }
    return mesh.workVertices.data();
}

void drawIndexed(Direct3DDevice& d3d, D3DPRIMITIVETYPE type, const MeshObject& mesh,
                 const MeshVertex* vertices) {
    d3d.DrawIndexedPrimitive(type, D3DFVF_COLORTEX2, vertices, mesh.vertexCount,
                             mesh.indices.data(), mesh.indexCount, 0);
}

// Sphere mapping: the second texture coordinates come from the vertex
// normals seen through world x view, and the environment texture is added
// over the material's, in one pass on two stages or in two passes on one.
void drawEnvironmentMapped(RenderDevice& device, MeshObject& mesh, const MeshVertex* vertices,
                           D3DPRIMITIVETYPE type) {
    Direct3DDevice& d3d = *device.device;
    D3DMATRIX world, view;
    d3d.GetTransform(D3DTRANSFORMSTATE_WORLD, world);
    d3d.GetTransform(D3DTRANSFORMSTATE_VIEW, view);
    const D3DMATRIX e = multiply(world, view);
    // The coordinates go into the stored records: an animated mesh draws
    // its work copy, made before this, and so shows the previous draw's.
    for (uint32_t j = 0; j < mesh.vertexCount; ++j) {
        const D3DVECTOR& n = mesh.normals[j];
        MeshVertex& v = mesh.vertices[j];
        v.tu2 = (n.x * e._11 + n.y * e._21 + n.z * e._31 + 1) * 0.5f;
        v.tv2 = (1 - (n.x * e._12 + n.y * e._22 + n.z * e._32)) * 0.5f;
    }

    Direct3DTexture* materialTexture = mesh.material->texture->texture;
    Direct3DTexture* environment = mesh.environmentTexture->texture;
    d3d.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d3d.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d3d.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

    if (device.multiTexture) {
        d3d.SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        d3d.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d3d.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d3d.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
        d3d.SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d3d.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d3d.SetTexture(0, materialTexture);
        d3d.SetTexture(1, environment);
        drawIndexed(d3d, type, mesh, vertices);
        d3d.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d3d.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    } else {
        d3d.SetTexture(0, materialTexture);
        drawIndexed(d3d, D3DPT_TRIANGLELIST, mesh, vertices);
        d3d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        d3d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
        d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        d3d.SetTexture(0, environment);
        d3d.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
        drawIndexed(d3d, D3DPT_TRIANGLELIST, mesh, vertices);
        d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        d3d.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    }

    d3d.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

void drawMesh(RenderDevice& device, MeshObject& mesh, const TrackTime& time,
              const D3DMATRIX& orientation) {
    Direct3DDevice& d3d = *device.device;
    const MeshVertex* vertices = placeVertices(mesh, time, orientation);
    const uint32_t flags = mesh.flags;

    if (flags & MESH_ALPHABLEND) d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    if (!(flags & MESH_ZBUFFER)) d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    if (flags & MESH_OWNMATRIX) {
        D3DMATRIX world;
        d3d.GetTransform(D3DTRANSFORMSTATE_WORLD, world);
        device.pushMatrix(world);
        d3d.SetTransform(D3DTRANSFORMSTATE_WORLD, mesh.ownMatrix);
    }
    if (flags & MESH_RENORMALISE) mesh.computeNormals();

    const D3DPRIMITIVETYPE type = flags & MESH_LINES ? D3DPT_LINELIST : D3DPT_TRIANGLELIST;
    // Sphere mapping needs both textures; a mesh that lacks one is drawn plain.
    const bool mapped =
        (flags & MESH_ENVMAP) && mesh.environmentTexture && mesh.material && mesh.material->texture;
    if (mapped) {
        drawEnvironmentMapped(device, mesh, vertices, type);
    } else {
        if (!mesh.material)
            d3d.SetTexture(0, nullptr);
        else if (mesh.material->texture)
            d3d.SetTexture(0, mesh.material->texture->texture);
        drawIndexed(d3d, type, mesh, vertices);
    }

    if (flags & MESH_OWNMATRIX) {
        d3d.SetTransform(D3DTRANSFORMSTATE_WORLD, device.topMatrix());
        device.popMatrix();
    }
    if (flags & MESH_ALPHABLEND) d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    if (!(flags & MESH_ZBUFFER)) d3d.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
}

}  // namespace

void Scene::Render(RenderDevice& device, uint32_t frameIndex, float between) {
    // An empty scene has no frames; its record index is 0.
    const uint32_t r = frameCount ? frameIndex % frameCount : 0;
    const TrackTime time =
        TrackTime::at(r, frameCount, device.interpolateAnimation ? between : 0.0f);

    if (frameIndex != 0xFFFFFFFFu && currentCamera) {
        Camera& camera = *currentCamera;
        if (!camera.rollTrack.empty()) device.setRoll(time.value(camera.rollTrack).roll);
        if (!camera.positionTrack.empty()) {
            const TrackRecord eye = time.value(camera.positionTrack);
            device.setEye(eye.x, eye.y, eye.z);
            cameraPosition = {eye.x, eye.y, eye.z};
        }
        if (!camera.targetTrack.empty()) {
            const TrackRecord target = time.value(camera.targetTrack);
            device.setTarget(target.x, target.y, target.z);
        }
        if (!camera.fieldOfViewTrack.empty())
            device.setFieldOfView(time.value(camera.fieldOfViewTrack).fieldOfView);
        device.applyCamera();
    }

    device.device->SetLightState(D3DLIGHTSTATE_AMBIENT, ambientColour);

    for (MeshObject& mesh : meshes)
        drawMesh(device, mesh, time, orientationMatrix);

    DrawLensFlares(*this, device);
    DrawFlyLights(*this, device, time);
}

}  // namespace qm
