// VILLE.MDL: the night city. A grid of streets (1 unit = 10 m) between
// blocks of town houses with lit windows, shop fronts and neon signs; one
// block is a paved square with the gargoyle statue. Nine vehicles drive
// round the blocks; four cameras film it in turn: Cam01 follows the taxi,
// Cam02 rides above the police chasing Voit02, Cam03 circles the statue,
// Cam04 tours the streets.
//
// The program turns every rotating mesh of this scene half a turn about the
// vertical before its own rotation, so the vehicles' rotation keys are
// worked out for a front that points to -x after that turn.
#include <cmath>
#include <map>

#include "tools/assetgen/models/animation.h"
#include "tools/assetgen/models/geometry.h"
#include "tools/assetgen/models/random.h"
#include "tools/assetgen/models/scenes.h"
#include "tools/assetgen/models/vehicles.h"

namespace models {
namespace {

const std::string kMaps = "C:\\3DSMAX2.5\\MAPS\\";
constexpr float kPitch = 5.2f;               // street to street
constexpr float kRoad = 0.4f;                // half width of the carriageway
constexpr float kWalk = 0.2f;                // pavement width
constexpr float kKerb = 0.015f;              // pavement height
constexpr float kFloor = 0.3f;               // one storey
constexpr float kLane = 0.2f;                // lane centre from the street centre
constexpr uint32_t kFrames = 3300;           // 6,600 half-frames
constexpr int kSquareX = -1, kSquareZ = -1;  // the block that is the square

float street(int k) {
    return k * kPitch;
}
// The square's centre: the middle of block (-1, -1).
const Vec3 kSquare{street(kSquareX) + kPitch / 2, 0, street(kSquareZ) + kPitch / 2};

struct City {
    std::map<std::string, MeshBuilder> meshes;
    std::vector<std::string> order;
    MeshBuilder& operator[](const std::string& material) {
        auto it = meshes.find(material);
        if (it == meshes.end()) {
            order.push_back(material);
            it = meshes.emplace(material, MeshBuilder(material, material)).first;
        }
        return it->second;
    }
};

std::string numbered(const char* stem, int n) {
    return std::string(stem) + (n < 10 ? "0" : "") + std::to_string(n);
}

// One house: a box whose street walls carry a facade and whose other walls
// are blank; a shop front and perhaps a neon sign on the street side.
void house(City& city, Random& rnd, float x0, float z0, float x1, float z1, float height,
           bool streetW, bool streetE, bool streetN, bool streetS) {
    const std::string facade = numbered("VILL_FACADE", 1 + rnd.below(6));
    const std::string roof = numbered("VILL_ROOF", 1 + rnd.below(3));
    const float texel = 4 * kFloor;  // the facade maps show four storeys
    const float top = height;
    struct Wall {
        Vec3 a, b;  // left and right ground corners as seen from outside
        Vec3 out;
        bool street;
    };
    const Wall walls[] = {
        {{x0, 0, z1}, {x0, 0, z0}, {-1, 0, 0}, streetW},
        {{x1, 0, z0}, {x1, 0, z1}, {1, 0, 0}, streetE},
        {{x0, 0, z0}, {x1, 0, z0}, {0, 0, -1}, streetN},
        {{x1, 0, z1}, {x0, 0, z1}, {0, 0, 1}, streetS},
    };
    for (const Wall& w : walls) {
        const float len = length(w.b - w.a);
        const Vec3 up{0, top, 0};
        MeshBuilder& m = city[w.street ? facade : "VILL_WALL01"];
        const float repeats = std::max(1.0f, std::round(len / texel));
        // Facades start at the first floor when a shop takes the ground floor.
        const bool shop = w.street && rnd.unit() < 0.6f;
        const float base = shop ? kFloor : 0;
        const float v0 = std::fmod(top - base, texel) / texel;
        m.quad(w.a + up, w.b + up, w.b + Vec3{0, base, 0}, w.a + Vec3{0, base, 0}, w.out, 0, 0,
               repeats, (top - base) / texel + (1 - v0) * 0);
        if (shop) {
            MeshBuilder& s = city[numbered("VILL_SHOP", 1 + rnd.below(4))];
            const int fronts = std::max(1, int(std::round(len / 0.8f)));
            for (int i = 0; i < fronts; ++i) {
                const Vec3 a = lerp(w.a, w.b, float(i) / fronts),
                           b = lerp(w.a, w.b, float(i + 1) / fronts);
                s.quad(a + Vec3{0, kFloor, 0}, b + Vec3{0, kFloor, 0}, b, a, w.out);
            }
            if (rnd.unit() < 0.45f) {
                // A blade sign standing out from the wall above the shop.
                MeshBuilder& n = city[numbered("VILL_NEON", 1 + rnd.below(3))];
                const Vec3 at = lerp(w.a, w.b, rnd.range(0.2f, 0.8f));
                const Vec3 along = normalize(w.b - w.a);
                const Vec3 p0 = at + Vec3{0, 0.62f, 0}, p1 = at + w.out * 0.22f + Vec3{0, 0.62f, 0};
                const Vec3 drop{0, 0.22f, 0};
                // Back to back, each side's lettering running left to right.
                for (const Vec3 side : {along, -along}) {
                    const Vec3 apart = side * 0.004f;
                    const Vec3 right = cross({0, 1, 0}, -side);
                    const Vec3 l = dot(right, w.out) > 0 ? p0 : p1,
                               r = dot(right, w.out) > 0 ? p1 : p0;
                    n.quad(l + apart, r + apart, r - drop + apart, l - drop + apart, side);
                }
            }
        } else if (!w.street && top > 1.4f && rnd.unit() < 0.25f) {
            // A painted mural of the sky on a tall blank wall.
            MeshBuilder& s = city["VILL_SKY01"];
            const Vec3 lift{0, top - 0.15f, 0}, low{0, top - 0.15f - std::min(len, 1.0f), 0};
            s.quad(w.a + lift + w.out * 0.005f, w.b + lift + w.out * 0.005f,
                   w.b + low + w.out * 0.005f, w.a + low + w.out * 0.005f, w.out);
        }
    }
    city[roof].quad({x0, top, z0}, {x1, top, z0}, {x1, top, z1}, {x0, top, z1}, {0, 1, 0}, 0, 0,
                    (x1 - x0) / 0.8f, (z1 - z0) / 0.8f);
}

void block(City& city, Random& rnd, int bx, int bz) {
    const float x0 = street(bx) + kRoad + kWalk, x1 = street(bx + 1) - kRoad - kWalk;
    const float z0 = street(bz) + kRoad + kWalk, z1 = street(bz + 1) - kRoad - kWalk;
    // Pavement round the block, raised by the kerb.
    MeshBuilder& walk = city["VILL_PAVEMENT01"];
    const float o = kWalk;
    auto strip = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, float len) {
        walk.quad(a, b, c, d, {0, 1, 0}, 0, 0, 1, len / kWalk);
    };
    const float y = kKerb;
    strip({x0 - o, y, z0 - o}, {x0, y, z0 - o}, {x0, y, z1 + o}, {x0 - o, y, z1 + o}, z1 - z0);
    strip({x1 + o, y, z1 + o}, {x1, y, z1 + o}, {x1, y, z0 - o}, {x1 + o, y, z0 - o}, z1 - z0);
    strip({x1 + o, y, z0 - o}, {x1 + o, y, z0}, {x0 - o, y, z0}, {x0 - o, y, z0 - o}, x1 - x0);
    strip({x0 - o, y, z1 + o}, {x0 - o, y, z1}, {x1 + o, y, z1}, {x1 + o, y, z1 + o}, x1 - x0);
    // Kerb faces.
    const Vec3 k{0, kKerb, 0};
    MeshBuilder& kerb = city["VILL_PAVEMENT01"];
    const Vec3 c0{x0 - o, 0, z0 - o}, c1{x1 + o, 0, z0 - o}, c2{x1 + o, 0, z1 + o},
        c3{x0 - o, 0, z1 + o};
    kerb.quad(c0 + k, c1 + k, c1, c0, {0, 0, -1}, 0, 0, 0.05f, 1);
    kerb.quad(c1 + k, c2 + k, c2, c1, {1, 0, 0}, 0, 0, 0.05f, 1);
    kerb.quad(c2 + k, c3 + k, c3, c2, {0, 0, 1}, 0, 0, 0.05f, 1);
    kerb.quad(c3 + k, c0 + k, c0, c3, {-1, 0, 0}, 0, 0, 0.05f, 1);

    if (bx == kSquareX && bz == kSquareZ) {
        // The square: fan paving inside a cobbled border, the statue at its heart.
        city["VILL_PAVEMENT02"];
        const float b = 0.3f;
        heightField(city["VILL_PLACE01"], x0 + b, z0 + b, x1 - b, z1 - b, 4, 4, x1 - x0 - 2 * b,
                    true, [&](float, float) { return y; });
        MeshBuilder& cob = city["VILL_PAVEMENT02"];
        auto flat = [&](float a0, float b0, float a1, float b1) {
            cob.quad({a0, y, b0}, {a1, y, b0}, {a1, y, b1}, {a0, y, b1}, {0, 1, 0}, 0, 0,
                     (a1 - a0) / 0.4f, (b1 - b0) / 0.4f);
        };
        flat(x0, z0, x1, z0 + b);
        flat(x0, z1 - b, x1, z1);
        flat(x0, z0 + b, x0 + b, z1 - b);
        flat(x1 - b, z0 + b, x1, z1 - b);
        return;
    }
    // Three lots a side, the middle one a low courtyard building.
    const float cx1 = x0 + rnd.range(1.1f, 1.6f);
    const float cx2 = x1 - rnd.range(1.1f, 1.6f);
    const float cz1 = z0 + rnd.range(1.1f, 1.6f);
    const float cz2 = z1 - rnd.range(1.1f, 1.6f);
    const float xs[] = {x0, cx1, cx2, x1}, zs[] = {z0, cz1, cz2, z1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const bool middle = i == 1 && j == 1;
            const float h = middle ? 2 * kFloor : kFloor * (3 + rnd.below(7));
            house(city, rnd, xs[i], zs[j], xs[i + 1], zs[j + 1], h, i == 0, i == 2, j == 0, j == 2);
        }
}

void roads(City& city) {
    for (int k = -3; k <= 3; ++k)
        for (int i = -3; i < 3; ++i) {
            const float a = street(i) + kRoad + kWalk, b = street(i + 1) - kRoad - kWalk;
            const float c = street(k);
            const std::string along = (k + i) % 3 == 0 ? "VILL_ROAD03" : "VILL_ROAD01";
            // Along x at z = c, and along z at x = c, in four pieces for the fog.
            for (int p = 0; p < 4; ++p) {
                const float s0 = a + (b - a) * p / 4, s1 = a + (b - a) * (p + 1) / 4;
                city[along].quad({s0, 0, c - kRoad}, {s0, 0, c + kRoad}, {s1, 0, c + kRoad},
                                 {s1, 0, c - kRoad}, {0, 1, 0}, 0, s0 / 0.8f, 1, s1 / 0.8f);
                city[along].quad({c + kRoad, 0, s0}, {c - kRoad, 0, s0}, {c - kRoad, 0, s1},
                                 {c + kRoad, 0, s1}, {0, 1, 0}, 0, s0 / 0.8f, 1, s1 / 0.8f);
            }
        }
    for (int i = -3; i <= 3; ++i)
        for (int k = -3; k <= 3; ++k) {
            const float x = street(i), z = street(k), r = kRoad + kWalk;
            city["VILL_ROAD02"].quad({x - r, 0, z - r}, {x + r, 0, z - r}, {x + r, 0, z + r},
                                     {x - r, 0, z + r}, {0, 1, 0});
        }
}

// A loop round the blocks on street centre lines, given by crossings, driven
// on the right-hand lane.
Path laneLoop(const std::vector<std::array<int, 2>>& crossings) {
    const std::size_t n = crossings.size();
    std::vector<Vec3> centre;
    for (const auto& c : crossings)
        centre.push_back({street(c[0]), 0.0f, street(c[1])});
    std::vector<Vec3> lane;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 prev = centre[(i + n - 1) % n], here = centre[i], next = centre[(i + 1) % n];
        const Vec3 d0 = normalize(here - prev), d1 = normalize(next - here);
        // Right of travel, y up: (dz, 0, -dx).
        const Vec3 r0{d0.z, 0, -d0.x}, r1{d1.z, 0, -d1.x};
        const Vec3 miter = (r0 + r1) * (1.0f / (1 + dot(r0, r1)));
        lane.push_back(here + miter * kLane);
    }
    return Path(lane, true);
}

struct Driver {
    const char* name;
    const char* material;
    Body body;
    std::vector<std::array<int, 2>> loop;
    float speed;  // units per half-frame
    float start;  // distance along the loop at half-frame 0
};

const std::vector<Driver>& drivers() {
    static const std::vector<Driver> d = {
        {"Voit01", "Voiture", Body::Saloon, {{-2, -1}, {-2, 2}, {0, 2}, {0, -1}}, 0.012f, 3.0f},
        {"Taxi01", "Taxi", Body::Taxi, {{-1, -2}, {2, -2}, {2, 1}, {-1, 1}}, 0.013f, 0.5f},
        {"Bus01", "Bus", Body::Bus, {{-2, -2}, {-2, 0}, {2, 0}, {2, -2}}, 0.009f, 6.5f},
        {"Decap01",
         "Decapotable",
         Body::Convertible,
         {{0, -1}, {0, 2}, {2, 2}, {2, -1}},
         0.015f,
         6.0f},
        {"Voit02", "Voiture", Body::Saloon, {{-2, -1}, {1, -1}, {1, 2}, {-2, 2}}, 0.02f, 3.0f},
        {"Police01", "Police", Body::Police, {{-2, -1}, {1, -1}, {1, 2}, {-2, 2}}, 0.02f, 2.2f},
        {"Police02", "Police", Body::Police, {{-2, -1}, {1, -1}, {1, 2}, {-2, 2}}, 0.02f, 1.4f},
        {"Police03", "Police", Body::Police, {{-2, -1}, {1, -1}, {1, 2}, {-2, 2}}, 0.02f, 0.6f},
        {"Police04", "Police", Body::Police, {{-2, -1}, {1, -1}, {1, 2}, {-2, 2}}, 0.02f, -0.2f},
    };
    return d;
}

Vec3 driven(const Driver& d, float h) {
    return laneLoop(d.loop).at(d.start + d.speed * h);
}

const Driver& driver(const char* name) {
    for (const Driver& d : drivers())
        if (std::string(name) == d.name) return d;
    return drivers().front();
}

// Cam04's tour through the streets, crossing by crossing.
const Path& tour() {
    static const Path p = [] {
        std::vector<Vec3> pts;
        for (auto c : std::vector<std::array<int, 2>>{
                 {-1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, -2}, {2, -2}, {2, -1}})
            pts.push_back({street(c[0]), 0, street(c[1])});
        // Start a little way before the first crossing.
        pts.front() = pts.front() + Vec3{-1.5f, 0, 0};
        return Path(pts);
    }();
    return p;
}

Vec3 camera(int n, float h) {
    switch (n) {
        case 0: {  // behind the taxi, low
            const Driver& taxi = driver("Taxi01");
            const Path lane = laneLoop(taxi.loop);
            const float s = taxi.start + taxi.speed * h;
            return lane.at(s - 0.75f) + Vec3{0, 0.2f + 0.05f * std::sin(h * 0.004f), 0};
        }
        case 1: {  // riding above the last police car
            const Driver& p = driver("Police04");
            const Path lane = laneLoop(p.loop);
            const float s = p.start + p.speed * h;
            const float rise = std::clamp((h - 700) / 500, 0.0f, 1.0f);
            return lane.at(s - 0.6f) + Vec3{0, 0.35f + 0.45f * rise, 0};
        }
        case 2: {  // round the statue
            const float a = 0.8f + (h - 1640) * 0.0052f;
            return kSquare + Vec3{0.85f * std::cos(a), 0.3f + 0.15f * std::sin((h - 1640) * 0.006f),
                                  0.85f * std::sin(a)};
        }
        default: {  // the tour
            const float s = std::max(0.0f, h - 2630) * 0.0165f;
            return tour().at(s) + Vec3{0, 0.5f + 0.2f * std::sin(h * 0.0025f), 0};
        }
    }
}

Vec3 target(int n, float h) {
    switch (n) {
        case 0: {
            const Driver& taxi = driver("Taxi01");
            const Path lane = laneLoop(taxi.loop);
            return lane.at(taxi.start + taxi.speed * h + 0.6f) + Vec3{0, 0.08f, 0};
        }
        case 1:
            return driven(driver("Voit02"), h) + Vec3{0, 0.05f, 0};
        case 2:
            return kSquare + Vec3{0, 0.42f, 0};
        default: {
            const float s = std::max(0.0f, h - 2630) * 0.0165f;
            const Vec3 p = tour().at(s), ahead = tour().at(s + 1.4f);
            Vec3 fwd = ahead - p;
            if (length(fwd) < 1e-3f) fwd = {1, 0, 0};
            fwd = normalize(fwd);
            const Vec3 side{fwd.z, 0, -fwd.x};
            // Looks from one side of the street to the other, at the shop fronts.
            return p + fwd * 1.4f + side * (0.35f * std::sin(h * 0.0031f)) + Vec3{0, 0.3f, 0};
        }
    }
}

}  // namespace

mdl::SceneFile buildVille() {
    mdl::SceneFile s;
    s.frameCount = kFrames;
    const uint32_t records = kFrames * 2;

    static const char* kCams[4] = {"Cam01", "Cam02", "Cam03", "Cam04"};
    std::vector<mdl::AnimationRecord> cameraTracks;
    for (int n = 0; n < 4; ++n) {
        const auto eye = sampleKeys([n](float f) { return camera(n, f * 2); }, 0, kFrames, 10);
        const auto look = sampleKeys([n](float f) { return target(n, f * 2); }, 0, kFrames, 10);
        s.cameras.push_back({kCams[n], eye[0].value, look[0].value, 1.5707964f, 0});
        cameraTracks.push_back({kCams[n], eye, {}, {}, {}, {}});
        cameraTracks.push_back({std::string(kCams[n]) + ".Target", look, {}, {}, {}, {}});
    }

    City city;
    Random rnd(2);
    for (int bx = -3; bx < 3; ++bx)
        for (int bz = -3; bz < 3; ++bz)
            block(city, rnd, bx, bz);
    roads(city);
    for (const std::string& m : city.order)
        s.meshes.push_back(city.meshes.at(m).record());
    s.meshes.push_back(gargoyle("Gargouille", "Statue", kSquare + Vec3{0, kKerb, 0}).record());

    std::vector<mdl::AnimationRecord> vehicleTracks;
    for (const Driver& d : drivers()) {
        s.meshes.push_back(vehicle(d.name, d.material, d.body).record({0, 0, 0}));
        const auto keys = sampleKeys([&d](float f) { return driven(d, f * 2); }, 0, kFrames, 10);
        // Front modelled along +x; the scene's half turn points it to -x.
        vehicleTracks.push_back({d.name, keys, {}, {}, headingKeys(keys, records, {-1, 0, 0}), {}});
    }

    for (const std::string& m : city.order) {
        mdl::MaterialRecord mat = mappedMaterial(m, kMaps, m + ".JPG");
        s.materials.push_back(mat);
    }
    s.materials.push_back(mappedMaterial("Statue", kMaps, "VILL_STATUE01.JPG"));
    s.materials.push_back(mappedMaterial("Voiture", kMaps, "VOIT_CAR01.JPG"));
    s.materials.push_back(mappedMaterial("Taxi", kMaps, "VOIT_TAXI01.JPG"));
    s.materials.push_back(mappedMaterial("Bus", kMaps, "VOIT_CAR01.JPG"));
    s.materials.push_back(mappedMaterial("Decapotable", kMaps, "VOIT_CAR01.JPG"));
    s.materials.push_back(mappedMaterial("Police", kMaps, "VOIT_POLICE01.JPG"));

    s.animations = cameraTracks;
    s.animations.insert(s.animations.end(), vehicleTracks.begin(), vehicleTracks.end());
    return s;
}

}  // namespace models
