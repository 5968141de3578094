/*
 * Checks what a scene offers once its file is loaded: materials linked by name, lookup of meshes
 * and cameras, computed normals and centres, and textures that can be dropped and loaded again.
 * The tests describe a file as records, write it and load it through loadScene, then inspect the
 * resulting Scene. Each needs its ScratchFolder first, because the files live in the current
 * folder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/fatal.h"
#include "tests/scene/scene_fixtures.h"

namespace qm::test {
namespace {

// The fields not set here keep the record's defaults; the tests tell the cameras apart by name
// alone.
mdl::CameraRecord camera(const std::string& name) {
    mdl::CameraRecord c;
    c.name = name;
    c.position = {0, 0, -10};
    return c;
}

TEST(Scene, LinksMaterialsByNameWithTheLaterOneWinning) {
    ScratchFolder folder;
    mdl::SceneFile file;
    file.frameCount = 10;
    file.meshes = {triangleMesh("A", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "Stone"),
                   triangleMesh("B", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "stone"),
                   triangleMesh("C", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "Wood")};
    // Two materials share the name Stone, at places 0 and 2. Mesh A must get the one at 2, while
    // mesh B's "stone" matches neither and stays without a material, which is not an error.
    file.materials = {{"Stone", "FIRST.TGA", {}}, {"Wood", "", {}}, {"Stone", "SECOND.TGA", {}}};
    Scene scene(nullptr);
    loadScene(scene, file);
    const Material* later = scene.materials.at(2);
    EXPECT_EQ(scene.FindMesh("A")->material, later);
    EXPECT_EQ(scene.FindMesh("B")->material, nullptr);  // names compare with case
    EXPECT_EQ(scene.FindMesh("C")->material, scene.materials.at(1));
}

TEST(Scene, FindsMeshesAndSelectsCameras) {
    ScratchFolder folder;
    mdl::SceneFile file;
    file.frameCount = 10;
    file.cameras = {camera("Cam01"), camera("Cam02"), camera("Cam03"), camera("Cam04")};
    file.meshes = {triangleMesh("Taxi01", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                   triangleMesh("Taxi01", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                   triangleMesh("Bus", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})};
    Scene scene(nullptr);
    loadScene(scene, file);

    EXPECT_EQ(scene.FindMesh("Taxi01"), scene.meshes.first);  // the first of that name
    EXPECT_EQ(scene.FindMesh("taxi01"), nullptr);
    EXPECT_EQ(scene.FindMesh("Bus"), scene.meshes.last);
    EXPECT_EQ(scene.FindMesh("Tram"), nullptr);
    for (const MeshObject& mesh : scene.meshes)
        EXPECT_EQ(mesh.scene, &scene);

    EXPECT_EQ(scene.currentCamera->name, "Cam04");  // the file's last until selected
    struct Case {
        uint32_t n;
        const char* name;  // null: no current camera
    };
    // With four cameras the valid numbers are 0 to 3, so 4 is the first one past the end. The
    // order of the cases matters: camera 2 is selected just before, so the null after 4 shows that
    // the selection was cleared and not merely left unset.
    for (const Case& c :
         std::vector<Case>{{0, "Cam01"}, {2, "Cam03"}, {4, nullptr}, {9, nullptr}}) {
        scene.SelectCamera(c.n);
        if (c.name) {
            ASSERT_NE(scene.currentCamera, nullptr) << c.n;
            EXPECT_EQ(scene.currentCamera->name, c.name);
        } else {
            EXPECT_EQ(scene.currentCamera, nullptr) << c.n;
        }
    }
}

// A vertex normal is the sum of the normals of the faces using that vertex, brought to length 1.
// The centre is the mean of the vertices: (1/3, 1/3, 0) for the single triangle, where the middle
// of its bounding box would be (0.5, 0.5, 0).
TEST(Scene, FinishesMeshes) {
    ScratchFolder folder;
    struct Case {
        const char* label;
        mdl::MeshRecord mesh;
        std::vector<D3DVECTOR> normals;
        D3DVECTOR centre;
    };
    const float r = std::sqrt(0.5f);
    mdl::MeshRecord withDegenerate = triangleMesh("M", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Repeated corners make the cross product zero. Such a face must neither tilt the normals nor
    // bring in a division by zero.
    withDegenerate.faces.push_back({0, 0, 1});  // no area
    withDegenerate.faces.push_back({0, 1, 1});
    mdl::MeshRecord roof;  // two faces meeting at a right angle along the x axis
    // Built by hand because triangleMesh never shares a vertex between faces. The face normals are
    // (0, 0, 1) and (0, 1, 0). Vertices 0 and 1 lie on both, so they get (0, 1, 1) scaled to (0,
    // r, r); vertices 2 and 3 keep the normal of their single face.
    roof.name = "Roof";
    roof.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    roof.faces = {{0, 1, 2}, {0, 3, 1}};
    roof.uvs.assign(4, {0, 0});
    const std::vector<Case> cases = {
        {"one triangle",
         triangleMesh("M", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
         {1.0f / 3, 1.0f / 3, 0}},
        {"reversed winding",
         triangleMesh("M", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}),
         {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}},
         {1.0f / 3, 1.0f / 3, 0}},
        {"degenerate faces add nothing",
         withDegenerate,
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
         {1.0f / 3, 1.0f / 3, 0}},
        {"shared edge", roof, {{0, r, r}, {0, r, r}, {0, 0, 1}, {0, 1, 0}}, {0.25f, 0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        mdl::SceneFile file;
        file.frameCount = 10;
        file.meshes = {c.mesh};
        Scene scene(nullptr);
        loadScene(scene, file);
        const MeshObject& m = *scene.meshes.first;
        // The loop below indexes the loaded normals by the expected count, so a mismatch has to
        // stop the test here.
        ASSERT_EQ(m.normals.size(), c.normals.size()) << c.label;
        for (size_t i = 0; i < c.normals.size(); ++i) {
            EXPECT_NEAR(m.normals[i].x, c.normals[i].x, 1e-6) << c.label << " vertex " << i;
            EXPECT_NEAR(m.normals[i].y, c.normals[i].y, 1e-6) << c.label << " vertex " << i;
            EXPECT_NEAR(m.normals[i].z, c.normals[i].z, 1e-6) << c.label << " vertex " << i;
        }
        EXPECT_NEAR(m.centre.x, c.centre.x, 1e-6) << c.label;
        EXPECT_NEAR(m.centre.y, c.centre.y, 1e-6) << c.label;
        EXPECT_NEAR(m.centre.z, c.centre.z, 1e-6) << c.label;
        // Degenerate faces keep their indices although they add nothing to the normals: that case
        // has 3 faces and 9 indices, in file order.
        EXPECT_EQ(m.indexCount, 3u * c.mesh.faces.size()) << c.label;
        for (size_t f = 0; f < c.mesh.faces.size(); ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(m.indices[f * 3 + k], c.mesh.faces[f][k]) << c.label;
        EXPECT_EQ(m.flags, uint32_t(MESH_ZBUFFER)) << c.label;
    }
}

TEST(Scene, NeedsFramesToBake) {
    ScratchFolder folder;
    mdl::SceneFile file;
    file.frameCount = 0;
    // Written without loadScene, which would let the error escape; loadMessage returns it as text.
    // The file is well formed, and only the frame count of 0 gets it refused.
    mdl::writeFile(file, "NOFRAMES.MDL");
    Scene scene(nullptr);
    EXPECT_EQ(loadMessage(scene, "NOFRAMES.MDL"),
              "Set the number of frames before generating positions for file [NOFRAMES.MDL].");
}

TEST(Scene, ReleasesAndReloadsMaterialTextures) {
    ScratchFolder folder;
    // Declared before the scene so that it is destroyed after it: the scene and its materials hold
    // a pointer to this render device.
    Recorder r;
    writeBytes("STONE.TGA", flatTga(4, 4, 200, 100, 50));
    mdl::SceneFile file;
    file.frameCount = 10;
    // The map path names a folder that does not exist here, while the picture lies in the scratch
    // folder. The texture is found only if the loader goes by the bare file name.
    file.materials = {{"Stone", "c:\\maps\\STONE.TGA", {}}, {"Bare", "", {}}};
    Scene scene(&r.rd);
    loadScene(scene, file);
    const Material& stone = *scene.materials.first;
    const Material& bare = *scene.materials.last;
    EXPECT_EQ(stone.renderDevice, &r.rd);

    scene.LoadMaterialTextures();
    ASSERT_NE(stone.texture, nullptr);
    EXPECT_EQ(stone.texture->width, 4);
    EXPECT_EQ(bare.texture, nullptr);  // an empty map path gets no texture

    // Releasing drops the textures but keeps the materials and their map paths, which the second
    // load below relies on. The material without a map stays at null throughout.
    scene.ReleaseMaterialTextures();
    EXPECT_EQ(stone.texture, nullptr);
    EXPECT_EQ(bare.texture, nullptr);

    scene.LoadMaterialTextures();
    EXPECT_NE(stone.texture, nullptr);
}

}  // namespace
}  // namespace qm::test
