#include <malloc.h>

#include <cstdlib>

#include "vantorel/shell/app/vantorel_app.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // By default every thread that allocates gets a heap of its own, up to
    // eight per core. The reviews a scan parses on several threads then sit
    // in several heaps between the parse's freed buffers, pages the idle
    // process keeps and cannot hand back: tens of MB at 30,000 reviews. Two
    // heaps serve the GUI thread and the worker pool. MALLOC_ARENA_MAX, when
    // set, still decides.
    if (!std::getenv("MALLOC_ARENA_MAX")) ::mallopt(M_ARENA_MAX, 2);
#endif
    return vantorel::runApplication(argc, argv);
}
