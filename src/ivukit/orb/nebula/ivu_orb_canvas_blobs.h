#pragma once
#include <array>

#include <cstddef>

namespace ivukit {

// The canvas orb's four soft colour blobs, drawn in order: each drifts in
// a small circle and swells and shrinks.
struct IvuCanvasBlob {
    enum class Ink { a, aSoft, b, c };  // of the plasma set
    double offsetX = 0, offsetY = 0;    // in disc radii from the centre, y down
    Ink ink = Ink::a;
    double morph = 1;  // seconds per swell
    double spin = 1;   // seconds per drift turn
    bool reverse = false;
    double opacity = 1;  // the fourth blob: 0.45 + 0.4 x level
};

struct IvuCanvasBlobPlace {
    double x = 0, y = 0, radius = 0, opacity = 0;
};

namespace IvuOrbCanvasMaths {
const std::array<IvuCanvasBlob, 4>& blobs();
// Where blob `index` sits at time `t` on a disc of radius `r` about
// (cx, cy), y growing downwards.
IvuCanvasBlobPlace place(int index, double t, double level, double cx, double cy, double r);
}  // namespace IvuOrbCanvasMaths

}  // namespace ivukit
