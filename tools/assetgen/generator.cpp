/*
 * Turns the manifest's entries into files on disk. generateAll creates the output directories,
 * orders the entries by area and hands them to parallelFor together with two extra jobs for the
 * resource pictures. Each job paints, encodes and writes files of its own, and manifest pictures
 * pass through paintEntry before they are encoded. After the workers are joined, the calling
 * thread writes manifest.txt; a failed job throws before that step, so the old list then stays.
 */
#include "tools/assetgen/generator.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/assetgen/image_writers.h"
#include "tools/assetgen/painters/painters.h"
#include "tools/assetgen/scene_files.h"

namespace assetgen {

namespace fs = std::filesystem;

void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& f) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count) return;
            try {
                f(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                // Only the first exception is kept. Setting next to count ends the loop for every
                // later draw, while jobs already running on other threads still finish.
                if (!failure) failure = std::current_exception();
                next = count;
            }
        }
    };
    // The calling thread is a worker too, so threads = 4 with 100 jobs starts three more. The
    // lower bound of 1 covers a count or thread number of 0.
    threads = std::max(1u, std::min<unsigned>(threads, unsigned(count)));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (auto& t : pool)
        t.join();
    // The rethrow waits for the joins because the workers use this function's locals by reference;
    // after them, failure can be read without the lock.
    if (failure) std::rethrow_exception(failure);
}

Image paintEntry(const Entry& entry) {
    Image img = entry.paint(entry);
    if (img.width() != entry.width || img.height() != entry.height)
        throw std::runtime_error(entry.name + " was painted at the wrong size");
    // Clamping comes before the grey conversion so that overbright channels do not weigh more: (2,
    // 0, 0) becomes grey 0.299, not 0.598.
    img.clamp();
    if (entry.grey) img.toGrey();
    return img;
}

void generateAll(const fs::path& dataDir, const fs::path& resourceDir, unsigned threads) {
    fs::create_directories(dataDir);
    fs::create_directories(resourceDir);
    const auto& list = manifest();

    // Largest pictures first, so the threads finish together.
    std::vector<const Entry*> order;
    for (const Entry& e : list)
        order.push_back(&e);
    // Scenes have size 0 x 0 and so come last; equal areas keep the manifest's order.
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        return a->width * a->height > b->width * b->height;
    });

    // The two indices past the end of order stand for the dialog picture and the icons.
    parallelFor(order.size() + 2, threads, [&](std::size_t i) {
        if (i == order.size()) {
            writeIfChanged(resourceDir / "dialog112.png",
                           encodePng(toBytes(paintDialogPicture(402, 331), false)));
            return;
        }
        if (i == order.size() + 1) {
            writeIfChanged(resourceDir / "icon101.png", encodePng(toBytes(paintIcon(64), false)));
            // The installed icons, for the desktop's menus and docks.
            for (int size : {128, 256})
                writeIfChanged(
                    resourceDir / std::string("icon").append(std::to_string(size)).append(".png"),
                    encodePng(toBytes(paintIcon(size), false)));
            return;
        }
        const Entry& e = *order[i];
        const fs::path out = dataDir / e.name;
        if (e.kind == Kind::Scene) {
            writeSceneFile(e.name, out);
            return;
        }
        const Image img = paintEntry(e);
        writeIfChanged(out, encodeJpeg(toBytes(img, e.grey), e.quality, e.fullChroma));
    });

    // The list holds what is there now: scene files appear once their
    // writer exists. It is always rewritten, so the build sees it as new.
    std::ofstream m(dataDir / "manifest.txt", std::ios::trunc);
    for (const Entry& e : list)
        if (fs::exists(dataDir / e.name)) m << e.name << '\n';
    if (!m) throw std::runtime_error("cannot write " + (dataDir / "manifest.txt").string());
}

}  // namespace assetgen
