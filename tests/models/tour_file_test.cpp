/*
 * Tests the content of TOUR.MDL from two sides: the materials as parsed from the file give the map
 * names, while the engine's loaded scene gives the ghost's tracks and the camera's path. The ghost
 * is looked up by name and the camera is the last in the scene's list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/models/engine_scene.h"
#include "tools/assetgen/manifest.h"

namespace {

using qm::D3DVECTOR;

TEST(TourFile, UsesTheThreeTowerMaps) {
    std::set<std::string> tower;
    for (const mdltest::Material& m : mdltest::sceneFile("TOUR.MDL").materials) {
        const std::string map = assetgen::storeName(m.map);
        // rfind with position 0 can only match at the start, so this is a prefix test; the set
        // counts a map shared by several materials once.
        if (map.rfind("TOUR", 0) == 0) tower.insert(map);
    }
    EXPECT_EQ(tower.size(), 3u);
}

TEST(TourFile, GhostDriftsAndTurns) {
    const qm::Scene& s = mdltest::engineScene("TOUR.MDL");
    EXPECT_GE(s.frameCount, 3680u);
    const qm::MeshObject* ghost = s.FindMesh("Fantome");
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(ghost->positionTrack.empty());
    EXPECT_FALSE(ghost->rotationTrack.empty());
}

// Once translucent, the ghost is in front of the camera, inside the fog.
TEST(TourFile, GhostIsInViewOnceTranslucent) {
    const qm::Scene& s = mdltest::engineScene("TOUR.MDL");
    const qm::MeshObject* ghost = s.FindMesh("Fantome");
    const qm::Camera* c = s.cameras.last;
    ASSERT_TRUE(ghost && c);
    for (uint32_t f = 2781; f < 3680; f += 20) {
        const D3DVECTOR eye = mdltest::at(c->positionTrack, f);
        const D3DVECTOR look = mdltest::at(c->targetTrack, f);
        const qm::TrackRecord& r = ghost->positionTrack[f];
        const D3DVECTOR g{r.x + ghost->pivot.x, r.y + ghost->pivot.y, r.z + ghost->pivot.z};
        const D3DVECTOR toGhost{g.x - eye.x, g.y - eye.y, g.z - eye.z};
        const D3DVECTOR view{look.x - eye.x, look.y - eye.y, look.z - eye.z};
        const float d = mdltest::distance(g, eye);
        const float cosine = (toGhost.x * view.x + toGhost.y * view.y + toGhost.z * view.z) /
                             (d * mdltest::distance(look, eye));
        EXPECT_LT(d, 4.5f) << f;
        // cos 0.6 is about 0.825, an angle of some 34 degrees off the line of sight, against 45
        // for half the view.
        EXPECT_GT(cosine, std::cos(0.6f)) << f;  // well inside the 90-degree view
    }
}

}  // namespace
