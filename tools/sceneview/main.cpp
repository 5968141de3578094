// Draws frames of a scene file with the scene engine, headless, into a PNG
// (several frames side by side as a strip), so the models and camera
// flights can be looked at without running the demo. Textures are looked
// up beside the scene file.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "d3d/graphics_context.h"
#include "data/png_writer.h"
#include "gl/contexts.h"
#include "render/render_device.h"
#include "tools/sceneview/scene_setup.h"

// Parses the options, loads one SceneView, then draws each requested frame in turn through the
// same context and copies it into its slot of the strip. The PNG is written only after the last
// frame; failures return 1.
int main(int argc, char** argv) {
    CLI::App app{"Draws frames of an MDL scene file into a PNG."};
    std::string file, out = "sceneview.png";
    int camera = -1;
    std::vector<uint32_t> frames;
    uint32_t frame = 0;
    int width = 320, height = 240;
    app.add_option("file", file, "the scene file (its textures beside it)")->required();
    app.add_option("--camera", camera, "camera number, from 0 (default: the file's last)");
    app.add_option("--frame", frame, "frame index in half-frames (66 a second)");
    app.add_option("--frames", frames, "several frames, drawn side by side")->delimiter(',');
    app.add_option("--out", out, "the PNG to write");
    app.add_option("--width", width, "width of one frame in pixels");
    app.add_option("--height", height, "height of one frame in pixels");
    CLI11_PARSE(app, argc, argv);
    // A --frames list wins over --frame; with neither given, frame 0 is drawn.
    if (frames.empty()) frames.push_back(frame);

    try {
        // Both paths must become absolute before the working directory changes below, or a
        // relative --out would land in the scene's folder.
        const std::filesystem::path path = std::filesystem::absolute(file);
        const std::filesystem::path outPath = std::filesystem::absolute(out);
        // The data files are found beside the scene, as in the data folder.
        std::filesystem::current_path(path.parent_path());

        auto context = qm::createHeadlessContext(width, height);
        qm::RenderDevice rd(context.get(), &context->device(), width, height);
        rd.create(0, 0, 0);
        // The bare file name is enough now that the scene's folder is current.
        sceneview::SceneView view(rd, path.filename().string());
        // A negative number leaves the camera as loading set it. With three cameras, 2 is accepted
        // and 3 is refused.
        if (camera >= 0) {
            if (uint32_t(camera) >= view.cameraCount()) {
                std::fprintf(stderr, "sceneview: %s has %u cameras\n", file.c_str(),
                             view.cameraCount());
                return 1;
            }
            view.selectCamera(uint32_t(camera));
        }
        const size_t n = frames.size();
        // Three bytes a pixel: two frames of 320 by 240 take 460,800 bytes.
        std::vector<uint8_t> strip(size_t(width) * height * 3 * n);
        for (size_t i = 0; i < n; ++i) {
            rd.display.clearColour = 0;
            rd.clear();
            rd.device->BeginScene();
            view.draw(frames[i]);
            rd.device->EndScene();
            context->present();
            std::vector<uint8_t> rgb;
            context->readBackBuffer(rgb);
            // Frames interleave row by row, because a strip row spans all n frames. With width
            // 320, n 2, i 1 and y 1, 960 bytes go from offset 960 of the frame to offset 2,880 of
            // the strip.
            for (int y = 0; y < height; ++y)
                std::memcpy(&strip[(size_t(y) * width * n + i * width) * 3],
                            &rgb[size_t(y) * width * 3], size_t(width) * 3);
        }
        std::string error;
        if (!qm::writePng(outPath.string(), strip.data(), width * int(n), height, error,
                          qm::kPngUsualCompression)) {
            std::fprintf(stderr, "sceneview: cannot write %s\n", outPath.c_str());
            return 1;
        }
        std::fprintf(stderr, "wrote %s\n", outPath.c_str());
    } catch (const std::exception& e) {
        // Exceptions from loading end up here, including the texture refusal thrown by the
        // SceneView constructor.
        std::fprintf(stderr, "sceneview: %s\n", e.what());
        return 1;
    }
    return 0;
}
