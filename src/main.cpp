#include <cstdio>

int main() {
    // The desktop shell arrives with the application module; until then the
    // program only says so.
    std::puts("Vantorel: the desktop is not built yet.");
    return 0;
}
