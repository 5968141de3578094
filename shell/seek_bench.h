// The bench's seeks, after its run: the time of a live seek to each of 20
// times spread over the demo, first forward from the start, each from the
// one before, then back in turn from the end; the two farthest (from 0 to 439 s, and back
// from there by a second, which runs the sequence again from 0); and the
// resident memory after 100 seeks to random times against the one after
// the straight run.
#pragma once

#include <cstdio>

namespace qm {

class BaseApp;

void benchSeeks(BaseApp& app, std::FILE* out);

}  // namespace qm
