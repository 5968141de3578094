// The data files built into the program: a read-only table of every file the
// content generators wrote, keyed by upper-case file name and sorted by it.
//
// How the table reaches the data code: the data library never links the
// table itself, so tools can use DataFile with no store at all. The program
// links the object library qm_embedded_data (made by data/embed.cmake); its
// generated source registers the table from a static initialiser by calling
// registerEmbeddedStore. Without it the store is empty and every Open goes
// to the disk. Tests register a small store of their own the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qm {

struct EmbeddedFile {
    const char* name;  // upper case, with extension, no directories
    const uint8_t* data;
    uint32_t size;  // bytes
};

// Makes `files` (count entries, sorted by name, upper case) the store; the
// table must live as long as the program (or until the next call). Passing
// no files empties the store.
void registerEmbeddedStore(const EmbeddedFile* files, size_t count);

// The registered table, in name order.
std::span<const EmbeddedFile> embeddedStore();

// The file of that name, compared without regard to ASCII letter case; null
// when the store has none. The whole name is the key: "gfx\tour.jpg" is not
// "TOUR.JPG".
const EmbeddedFile* findEmbeddedFile(std::string_view name);

}  // namespace qm
