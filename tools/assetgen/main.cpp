// assetgen: writes every data file of the program (the pictures, and the
// scene files once their writer is in), and previews of them.
//
//   assetgen --data DIR [--resources DIR] [--threads N]
//   assetgen --data DIR --contact-sheet OUT.png [--thumb N] [--columns N] [NAME...]
//   assetgen --data DIR --png-dir DIR [NAME...]   (full-size PNG copies)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/image_writers.h"

namespace fs = std::filesystem;
using namespace assetgen;

// Reads the options, then runs one of three modes: a contact sheet if --contact-sheet was given,
// otherwise PNG copies if --png-dir was given, otherwise full generation. The first two read files
// already present in the data directory. The exit code is 0 on success, 1 when the work throws,
// and 2 when the command line is wrong.
int main(int argc, char** argv) {
    fs::path data, resources, sheet, pngDir;
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> names;
    int thumb = 112, columns = 16;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as a name or an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--data")
            data = value();
        else if (a == "--resources")
            resources = value();
        else if (a == "--contact-sheet")
            sheet = value();
        else if (a == "--png-dir")
            pngDir = value();
        else if (a == "--thumb")
            thumb = std::max(16, std::atoi(value().c_str()));
        else if (a == "--columns")
            columns = std::max(1, std::atoi(value().c_str()));
        else if (a == "--threads")
            threads = unsigned(std::max(1, std::atoi(value().c_str())));
        else if (a == "--help" || a == "-h") {
            std::puts(
                "usage: assetgen --data DIR [--resources DIR] [--threads N]\n"
                "       assetgen --data DIR --contact-sheet OUT.png [--thumb N] [--columns N] "
                "[NAME...]\n"
                "       assetgen --data DIR --png-dir DIR [NAME...]");
            return 0;
        } else if (!a.empty() && a[0] != '-')
            names.push_back(a);
        else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (data.empty()) {
        std::fprintf(stderr, "assetgen: --data DIR is required\n");
        return 2;
    }
    try {
        if (!sheet.empty()) {
            writeContactSheet(data, sheet, names, thumb, columns);
        } else if (!pngDir.empty()) {
            fs::create_directories(pngDir);
            for (const Entry& e : manifest()) {
                // Scene files are not pictures, so there is nothing to decode.
                if (e.kind == Kind::Scene) continue;
                // An empty list of names selects every picture. Names are compared as they stand,
                // so they must be spelled as in the manifest, such as PIC1.JPG.
                if (!names.empty() && std::find(names.begin(), names.end(), e.name) == names.end())
                    continue;
                // Drops the four characters of the extension: PIC1.JPG becomes PIC1.png. This
                // relies on each picture name in the manifest ending in .JPG.
                const fs::path png = pngDir / (e.name.substr(0, e.name.size() - 4) + ".png");
                writeIfChanged(png, encodePng(decodeJpeg(readFile(data / e.name))));
            }
        } else {
            // The default lies beside the data directory: out/data gives out/resources.
            if (resources.empty()) resources = data.parent_path() / "resources";
            generateAll(data, resources, threads);
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "assetgen: %s\n", ex.what());
        return 1;
    }
    return 0;
}
