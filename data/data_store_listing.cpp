/*
 * Walks the registered table in its stored order; an empty store prints nothing.
 */
#include "data/data_store_listing.h"

#include "data/embedded_store.h"

namespace qm {

void listDataStore(std::FILE* out) {
    for (const EmbeddedFile& f : embeddedStore())
        std::fprintf(out, "%s %u\n", f.name, static_cast<unsigned>(f.size));
}

}  // namespace qm
