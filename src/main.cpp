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
    // A block of 128 KiB or more is mapped on its own and handed back whole
    // when freed. By default the bar rises to the largest block freed so far,
    // and the lists a refresh of 30,000 reviews replaces (megabytes each)
    // then come from the heaps, where what they leave when freed stays
    // resident between the blocks still held. MALLOC_MMAP_THRESHOLD_, when
    // set, still decides.
    if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    return vantorel::runApplication(argc, argv);
}
