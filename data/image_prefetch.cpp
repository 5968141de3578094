#include "data/image_prefetch.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "base/worker_pool.h"
#include "data/embedded_store.h"
#include "data/stored_image_sizes.h"

namespace qm {

namespace {

struct Entry {
    enum class Stage { Queued, Decoding, Done } stage = Stage::Queued;
    std::string path;
    GfxImage image;
    bool failed = false;
};

// The key is the file name without directories, in upper case, and the
// layout: the data store does not tell letter cases apart.
using Key = std::pair<std::string, uint32_t>;

Key keyOf(const char* path, uint32_t redMask) {
    const char* slash = std::strrchr(path, '\\');
    std::string name = slash ? slash + 1 : path;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return {name, redMask};
}

class Prefetch {
  public:
    void start(const std::vector<std::string>& names, uint32_t redMask) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!pool) pool = std::make_unique<WorkerPool>(WorkerPool::spareCores());
        for (const std::string& name : names) {
            Key key = keyOf(name.c_str(), redMask);
            if (entries.count(key)) continue;
            auto entry = std::make_shared<Entry>();
            entry->path = name;
            entries.emplace(key, entry);
            pool->submit([this, entry, redMask] { decode(*entry, redMask); });
        }
    }

    bool take(const char* path, uint32_t redMask, GfxImage& out) {
        // A name LoadGFX would refuse (an extension in another letter case)
        // is left to it, so that it gives its own message.
        if (!isImageFileName(path)) return false;
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock<std::mutex> lock(mutex);
            auto it = entries.find(keyOf(path, redMask));
            if (it == entries.end()) return false;
            entry = it->second;
            if (entry->stage == Entry::Stage::Queued) {
                // Not started yet: decoded here and now; the worker that
                // reaches it later finds it done.
                lock.unlock();
                decode(*entry, redMask);
                lock.lock();
            }
            done.wait(lock, [&] { return entry->stage == Entry::Stage::Done; });
        }
        // A picture that failed is loaded again by the caller, whose
        // LoadGFX then fails with the name the scene gave.
        if (entry->failed) return false;
        const GfxImage& image = entry->image;
        out.width = image.width;
        out.height = image.height;
        const size_t bytes = size_t(image.width) * image.height * 2;
        out.pixels = std::make_unique<uint8_t[]>(bytes);
        std::memcpy(out.pixels.get(), image.pixels.get(), bytes);
        return true;
    }

    void drop() {
        std::unique_ptr<WorkerPool> workers;
        {
            std::lock_guard<std::mutex> lock(mutex);
            workers = std::move(pool);
        }
        workers.reset();  // finishes what is queued
        std::lock_guard<std::mutex> lock(mutex);
        entries.clear();
    }

    ~Prefetch() { drop(); }

  private:
    void decode(Entry& entry, uint32_t redMask) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (entry.stage != Entry::Stage::Queued) return;
            entry.stage = Entry::Stage::Decoding;
        }
        GfxImage image;
        bool failed = false;
        try {
            image = LoadGFX(entry.path.c_str(), redMask);
        } catch (...) {
            failed = true;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            entry.image = std::move(image);
            entry.failed = failed;
            entry.stage = Entry::Stage::Done;
        }
        done.notify_all();
    }

    std::mutex mutex;
    std::condition_variable done;
    std::map<Key, std::shared_ptr<Entry>> entries;
    std::unique_ptr<WorkerPool> pool;
};

Prefetch& prefetch() {
    static Prefetch instance;
    return instance;
}

}  // namespace

void prefetchImages(const std::vector<std::string>& names, uint32_t redMask) {
    prefetch().start(names, redMask);
}

void prefetchStoredImages(uint32_t redMask) {
    std::vector<std::string> names;
    for (const EmbeddedFile& f : embeddedStore())
        if (isImageFileName(f.name)) names.emplace_back(f.name);
    prefetchImages(names, redMask);
}

bool takePrefetchedImage(const char* path, uint32_t redMask, GfxImage& out) {
    return prefetch().take(path, redMask, out);
}

void dropPrefetchedImages() {
    prefetch().drop();
}

}  // namespace qm
