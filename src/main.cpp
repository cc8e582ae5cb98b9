#include <malloc.h>

#include <cstdlib>

#include "vantorel/shell/app/vantorel_app.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // By default every thread that allocates gets a heap of its own, up to
    // eight per core. The reviews a scan parses then sit in the heaps of
    // every worker that ever ran, between freed buffers, pages the idle
    // process keeps and cannot hand back: tens of MB at 30,000 reviews. Four
    // heaps: the GUI thread's, and three for the workers, as many as a scan
    // parses on at once, so the parse waits on no heap's lock (two cost it a
    // fifth of its speed). MALLOC_ARENA_MAX, when set, still decides.
    if (!std::getenv("MALLOC_ARENA_MAX")) ::mallopt(M_ARENA_MAX, 4);
#endif
    return vantorel::runApplication(argc, argv);
}
