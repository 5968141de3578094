// CIMETIERRE.MDL: the vault. A barrel-vaulted crypt 6 m wide and 26 m long:
// slab floor with a tiled aisle, dressed-stone walls with ossuary bays,
// transverse ribs springing from four tall columns, two small columns at
// the far door, two sarcophagi in the aisle and 23 engraved stones along
// the walls. The one camera walks slowly from the entrance to the far door
// through black fog that closes at 7 units.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/models/animation.h"
#include "tools/assetgen/models/geometry.h"
#include "tools/assetgen/models/scenes.h"

namespace models {
namespace {

const std::string kMaps = "D:\\QUILLMARA\\CRYPTE\\MAPS\\";
// The vault is a half circle of radius kHalfWidth standing on kSpring, so its crown is at 2.6 + 3
// = 5.6.
constexpr float kHalfWidth = 3, kLength = 26, kSpring = 2.6f;  // walls rise to the vault
constexpr uint32_t kFrames = 1720;                             // 3,440 half-frames

// Three flat strips at y = 0 that meet at x = -0.8 and x = 0.8, the same half width as the doors,
// so the aisle runs from door to door.
void buildFloor(MeshBuilder& slabs, MeshBuilder& aisle) {
    const float a = 0.8f;
    heightField(slabs, -kHalfWidth, 0, -a, kLength, 3, 26, 1.1f, true,
                [](float, float) { return 0.0f; });
    heightField(slabs, a, 0, kHalfWidth, kLength, 3, 26, 1.1f, true,
                [](float, float) { return 0.0f; });
    heightField(aisle, -a, 0, a, kLength, 2, 26, 1.6f, true, [](float, float) { return 0.0f; });
}

// Callers pass the middle of a one-unit wall panel, so panels 8 to 11 and 16 to 19 are chosen
// whole: panel 8 asks with 8.5, panel 12 with 12.5.
bool ossuaryBay(float z) {
    return (z > 8 && z < 12) || (z > 16 && z < 20);
}

void buildWalls(MeshBuilder& wall, MeshBuilder& ossuary) {
    for (int side : {-1, 1}) {
        const float x = side * kHalfWidth;
        for (int i = 0; i < 26; ++i) {
            const float z0 = float(i), z1 = float(i + 1);
            // Wall and ossuary panels go to separate meshes because a mesh carries one material;
            // the positions stay the same, so the two meet without a gap.
            MeshBuilder& m = ossuaryBay(z0 + 0.5f) ? ossuary : wall;
            for (int k = 0; k < 2; ++k) {
                const float y0 = kSpring * k / 2, y1 = kSpring * (k + 1) / 2;
                // u follows z and v is measured down from the spring line, both at 1.3 units a
                // repeat, so the pattern runs on from panel to panel. Each half of the wall is 1.3
                // high and takes exactly one repeat.
                m.quad({x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {x, y0, z0}, {-float(side), 0, 0},
                       z0 / 1.3f, (kSpring - y1) / 1.3f, z1 / 1.3f, (kSpring - y0) / 1.3f);
            }
        }
    }
    // The end walls, to the top of the vault, in horizontal bands.
    for (float z : {0.0f, kLength}) {
        const Vec3 toward{0, 0, z == 0 ? 1.0f : -1.0f};
        for (int k = 0; k < 12; ++k) {
            const float y0 = k * 0.5f, y1 = (k + 1) * 0.5f;
            // Half the room's width at height y: the full 3 up to the spring line, then the half
            // circle of the vault. At y = 4, h is 1.4 and the result sqrt(9 - 1.96), about 2.65.
            // It must follow the same circle as buildVault or the end wall shows a gap.
            auto halfAt = [](float y) {
                if (y <= kSpring) return kHalfWidth;
                const float h = y - kSpring;
                return h >= kHalfWidth ? 0.0f : std::sqrt(kHalfWidth * kHalfWidth - h * h);
            };
            const float w0 = halfAt(y0), w1 = halfAt(std::min(y1, kSpring + kHalfWidth));
            if (w0 <= 0) break;
            // Leave the doorway open in the lowest bands: the door fills it.
            if (y1 <= 2.0f) {
                // The four bands with y1 from 0.5 to 2.0 are split in two pieces that stop at x =
                // -0.8 and 0.8. These limits and the height of 2 must agree with buildDoors.
                wall.quad({-w1, y1, z}, {-0.8f, y1, z}, {-0.8f, y0, z}, {-w0, y0, z}, toward,
                          -w1 / 1.3f, (6 - y1) / 1.3f, -0.8f / 1.3f, (6 - y0) / 1.3f);
                wall.quad({0.8f, y1, z}, {w1, y1, z}, {w0, y0, z}, {0.8f, y0, z}, toward,
                          0.8f / 1.3f, (6 - y1) / 1.3f, w1 / 1.3f, (6 - y0) / 1.3f);
            } else {
                wall.quad({-w1, y1, z}, {w1, y1, z}, {w0, y0, z}, {-w0, y0, z}, toward, -w1 / 1.3f,
                          (6 - y1) / 1.3f, w1 / 1.3f, (6 - y0) / 1.3f);
            }
        }
    }
}

void buildDoors(MeshBuilder& door) {
    // Each door stands 0.02 inside the room from the plane of its end wall and faces inwards.
    for (float z : {0.02f, kLength - 0.02f}) {
        const Vec3 toward{0, 0, z < 1 ? 1.0f : -1.0f};
        door.quad({-0.8f, 2.0f, z}, {0.8f, 2.0f, z}, {0.8f, 0, z}, {-0.8f, 0, z}, toward);
    }
}

void buildVault(MeshBuilder& vault) {
    const int segments = 16;
    for (int i = 0; i < 26; ++i) {
        for (int s = 0; s < segments; ++s) {
            auto at = [&](int k, float z) {
                // The angle runs from 0 at the right wall over the crown to half a turn at the
                // left wall, so the first and last points sit on the wall tops at x = 3 and -3, y
                // = 2.6.
                const float a = kPi * k / segments;
                return Vec3{kHalfWidth * std::cos(a), kSpring + kHalfWidth * std::sin(a), z};
            };
            const float z0 = float(i), z1 = float(i + 1);
            const float mid = kPi * (s + 0.5f) / segments;
            // Points from the middle of the strip back to the vault's axis, since the vault is
            // seen from below.
            const Vec3 in{-std::cos(mid), -std::sin(mid), 0};
            vault.quad(at(s, z0), at(s + 1, z0), at(s + 1, z1), at(s, z1), in, s / 4.0f, z0 / 2.0f,
                       (s + 1) / 4.0f, z1 / 2.0f);
        }
    }
    // Transverse ribs over the columns: a band standing proud of the vault.
    for (float z : {6.0f, 14.0f, 22.0f}) {
        for (int s = 0; s < segments; ++s) {
            const float a0 = kPi * s / segments, a1 = kPi * (s + 1) / segments;
            // The rib's face has radius 2.82, 0.18 inside the vault, and is 0.4 wide. The first
            // quad below is that face; the other two close its front and rear sides back to the
            // vault's own radius. The side against the vault is left out, as it cannot be seen.
            const float r = kHalfWidth - 0.18f;
            auto p = [&](float a, float rr, float zz) {
                return Vec3{rr * std::cos(a), kSpring + rr * std::sin(a), zz};
            };
            const float mid = (a0 + a1) / 2;
            const Vec3 in{-std::cos(mid), -std::sin(mid), 0};
            vault.quad(p(a0, r, z - 0.2f), p(a1, r, z - 0.2f), p(a1, r, z + 0.2f),
                       p(a0, r, z + 0.2f), in, 0, 0, 0.3f, 0.1f);
            vault.quad(p(a0, kHalfWidth, z - 0.2f), p(a1, kHalfWidth, z - 0.2f), p(a1, r, z - 0.2f),
                       p(a0, r, z - 0.2f), {0, 0, -1}, 0, 0, 0.3f, 0.05f);
            vault.quad(p(a0, r, z + 0.2f), p(a1, r, z + 0.2f), p(a1, kHalfWidth, z + 0.2f),
                       p(a0, kHalfWidth, z + 0.2f), {0, 0, 1}, 0, 0, 0.3f, 0.05f);
        }
    }
}

MeshBuilder column(const std::string& name, Vec3 base, float height, float radius) {
    MeshBuilder m(name, "Colonne");
    // The profile starts and ends on the axis, so lathe closes both ends with a fan of triangles.
    // The shaft runs from 0.4 to h - 0.45, so the height has to stay above 0.85 for the points to
    // keep rising.
    const float h = height;
    lathe(m, base,
          {{0, 0},
           {radius * 1.6f, 0},
           {radius * 1.6f, 0.18f},
           {radius * 1.25f, 0.3f},
           {radius, 0.4f},
           {radius, h - 0.45f},
           {radius * 1.2f, h - 0.32f},
           {radius * 1.7f, h - 0.12f},
           {radius * 1.7f, h},
           {0, h}},
          16, Seen::Outside, 2, height / 1.2f);
    return m;
}

void sarcophagus(MeshBuilder& m, Vec3 at) {
    // The three boxes stack without gaps: body from 0 to 0.76, lid slab to 0.90, ridge to 1.00.
    // The body's top and underside are hidden by the slab and the floor.
    box(m, at + Vec3{0, 0.38f, 0}, {0.42f, 0.38f, 0.95f}, 0.9f, {false, false, true});
    box(m, at + Vec3{0, 0.83f, 0}, {0.5f, 0.07f, 1.05f}, 0.9f);
    // The lid's ridge.
    box(m, at + Vec3{0, 0.95f, 0}, {0.25f, 0.05f, 0.9f}, 0.9f);
}

// "07", "23": a tomb's number in its names.
std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// An upright stone against a wall: the engraving on the face, the edges
// taking a sliver of the same map.
MeshBuilder tombstone(int n, float x, float z, int side) {
    // The id goes into both the mesh name and the material name; buildCimetierre makes the same
    // "Tombe" + id when it adds the materials, so the two must change together.
    const std::string id = twoDigits(n);
    MeshBuilder m("Tombe" + id, "Tombe" + id);
    const float w = 0.36f, h = 1.15f, t = 0.12f;
    // side is -1 for the left wall and 1 for the right. On the right x is 2.92, which puts the
    // face at 2.80 and its top edge, with the lean, at 2.83.
    const float face = x - side * t;  // the engraved face looks into the nave
    const float back = x;
    const Vec3 toward{-float(side), 0, 0};
    const float lean = 0.03f * side;  // the top leans back towards the wall
    // Multiplying w by side swaps the two ends in z between the walls, so u starts at the same
    // hand of a viewer in the nave and the engraving is not mirrored on one side.
    const Vec3 f0{face + lean, h, z + side * w}, f1{face + lean, h, z - side * w},
        f2{face, 0, z - side * w}, f3{face, 0, z + side * w};
    const Vec3 b0{back + lean, h, z + side * w}, b1{back + lean, h, z - side * w},
        b2{back, 0, z - side * w}, b3{back, 0, z + side * w};
    m.quad(f0, f1, f2, f3, toward, 0.02f, 0.02f, 0.98f, 0.98f);
    // Edges take a sliver of the stone's border.
    m.quad(b0, b1, f1, f0, {0, 1, 0}, 0.02f, 0.0f, 0.98f, 0.03f);
    m.quad(f1, b1, b2, f2, {0, 0, -float(side)}, 0.0f, 0.02f, 0.03f, 0.98f);
    m.quad(b0, f0, f3, b3, {0, 0, float(side)}, 0.97f, 0.02f, 1.0f, 0.98f);
    return m;
}

}  // namespace

// Builds the meshes first, then the materials they refer to by name, then samples the walk into
// one camera with a track for the eye and one for its target.
mdl::SceneFile buildCimetierre() {
    mdl::SceneFile s;
    s.frameCount = kFrames;

    MeshBuilder slabs("Sol01", "Dalles"), aisle("Allee01", "Carrelage");
    MeshBuilder wall("Mur01", "Mur"), ossuary("Ossuaire01", "Ossuaire");
    MeshBuilder vault("Voute01", "Voute"), door("Porte01", "Porte"), tombs("Tombeaux01", "Tombeau");
    buildFloor(slabs, aisle);
    buildWalls(wall, ossuary);
    buildVault(vault);
    buildDoors(door);
    sarcophagus(tombs, {0, 0, 10});
    sarcophagus(tombs, {0, 0, 18});

    for (const MeshBuilder* m : {&slabs, &aisle, &wall, &ossuary, &vault, &door, &tombs})
        s.meshes.push_back(m->record());
    // The tall columns stand at the z of the first two ribs and reach exactly to the spring line.
    s.meshes.push_back(column("Cav_Col_Int01", {-1.8f, 0, 6}, kSpring, 0.24f).record());
    s.meshes.push_back(column("Cav_Col_Int02", {1.8f, 0, 6}, kSpring, 0.24f).record());
    s.meshes.push_back(column("Cav_Col_Int03", {-1.8f, 0, 14}, kSpring, 0.24f).record());
    s.meshes.push_back(column("Cav_Col_Int04", {1.8f, 0, 14}, kSpring, 0.24f).record());
    // The small columns flank the far door: the capital is 1.7 * 0.14 = 0.24 wide from its axis,
    // so its inner edge at about 1.01 stays clear of the doorway at 0.8.
    s.meshes.push_back(column("Cav_Pt_Col_Int01", {-1.25f, 0, 25.4f}, 2.1f, 0.14f).record());
    s.meshes.push_back(column("Cav_Pt_Col_Int02", {1.25f, 0, 25.4f}, 2.1f, 0.14f).record());
    // 23 stones: twelve along the left wall, eleven along the right.
    for (int n = 1; n <= 23; ++n) {
        const bool left = n <= 12;
        const int k = left ? n - 1 : n - 13;
        // Stones are 1.9 apart, and the right row starts 0.95 later, half a step, so the rows are
        // staggered. The left row ends at 1.5 + 1.9 * 11 = 22.4, the right at 21.45.
        const float z = (left ? 1.5f : 2.45f) + 1.9f * k;
        const float x = left ? -(kHalfWidth - 0.08f) : (kHalfWidth - 0.08f);
        s.meshes.push_back(tombstone(n, x, z, left ? -1 : 1).record());
    }

    // The first name in each line has to equal the material name given to a MeshBuilder above.
    s.materials = {mappedMaterial("Mur", kMaps, "CIM_WALL01.JPG"),
                   mappedMaterial("Ossuaire", kMaps, "CIM_WALL02.JPG"),
                   mappedMaterial("Dalles", kMaps, "CIM_FLOOR01.JPG"),
                   mappedMaterial("Carrelage", kMaps, "CIM_FLOOR02.JPG"),
                   mappedMaterial("Voute", kMaps, "CIM_CEILING01.JPG"),
                   mappedMaterial("Colonne", kMaps, "CIM_COLUMN01.JPG"),
                   mappedMaterial("Tombeau", kMaps, "CIM_TOMB01.JPG"),
                   mappedMaterial("Porte", kMaps, "CIM_DOOR01.JPG")};
    for (int n = 1; n <= 23; ++n) {
        const std::string id = twoDigits(n);
        s.materials.push_back(mappedMaterial("Tombe" + id, kMaps, "TOMBE" + id + ".JPG"));
    }

    // The walk: down the aisle, round the two sarcophagi, to the far door.
    const Path walk({{0, 1.6f, 0.7f},
                     {0, 1.6f, 6.5f},
                     {-0.95f, 1.6f, 9.0f},
                     {-0.95f, 1.6f, 11.0f},
                     {0, 1.6f, 13.5f},
                     {0.95f, 1.6f, 17.0f},
                     {0.95f, 1.6f, 19.0f},
                     {0, 1.6f, 21.5f},
                     {0, 1.6f, 23.6f}});
    const float walked = walk.length();
    // Distance grows evenly with time and reaches the end at file frame 1700 (half-frame 3400);
    // for the last 20 frames the camera stands still.
    auto along = [&](float file) { return std::min(file * 2 / 3400.0f, 1.0f) * walked; };
    auto eye = [&](float file) {
        const float h = file * 2;
        return walk.at(along(file)) + Vec3{0, 0.04f * std::sin(h * 0.02f), 0};
    };
    auto look = [&](float file) {
        const float d = along(file);
        // Near the end the open path clamps, and ahead comes to equal p. The small z added below
        // then keeps normalize from getting a zero vector and leaves the view pointing down the
        // vault.
        const Vec3 p = walk.at(d), ahead = walk.at(d + 2.5f);
        const Vec3 fwd = normalize(ahead - p + Vec3{0, 0, 0.001f});
        const Vec3 side{fwd.z, 0, -fwd.x};
        // Glance at the stones left and right while walking.
        const float glance = 1.6f * std::sin(file * 2 * 0.0021f);
        return p + fwd * 2.5f + side * glance + Vec3{0, -0.35f, 0};
    };
    // 1720 is a multiple of 20, so the 87 keys include one on the very last frame. A step that
    // does not divide kFrames would end the keys early.
    const auto eyeKeys = sampleKeys(eye, 0, kFrames, 20);
    const auto lookKeys = sampleKeys(look, 0, kFrames, 20);
    s.cameras.push_back({"Camera01", eyeKeys[0].value, lookKeys[0].value, 1.5707964f, 0});
    // The track names tie the keys to the camera record above and to its target.
    s.animations = {{"Camera01", eyeKeys, {}, {}, {}, {}},
                    {"Camera01.Target", lookKeys, {}, {}, {}, {}}};
    return s;
}

}  // namespace models
