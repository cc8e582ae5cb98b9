#pragma once
#include <memory>
#include <optional>

#include <QImage>
#include <QString>

#include "ivukit/orb/motion/ivu_nebula_palette.h"
#include "ivukit/orb/nebula/ivu_nebula_uniforms.h"

class QOpenGLContext;
class QOffscreenSurface;
class QOpenGLShaderProgram;
class QOpenGLExtraFunctions;

namespace ivukitui {

// The nebula program on the graphics processor, made once for the process:
// one OpenGL 3.3 core context on an offscreen surface, the program compiled
// and linked from its text. Any failure (no context, compile, link) leaves
// the engine absent for the life of the process, and the faces draw the
// canvas orb instead. A software rasteriser (Mesa's llvmpipe) counts as
// no graphics processor: one still there takes a second, a live view would
// hold the GUI thread. Still frames render into a framebuffer object and are
// cached by key for the process. GUI thread only.
class IvuNebulaEngine {
public:
    ~IvuNebulaEngine();
    IvuNebulaEngine(const IvuNebulaEngine&) = delete;
    IvuNebulaEngine& operator=(const IvuNebulaEngine&) = delete;

    // The engine, made on first use; null when it could not be made.
    static IvuNebulaEngine* shared();
    static bool isAvailable() { return shared() != nullptr; }
    // A square still frame of `pixels`, premultiplied; none when the engine
    // is absent, `pixels` is not positive or a step fails (nothing cached).
    static std::optional<QImage> renderStill(int pixels, const ivukit::IvuNebulaPalette& palette, double time,
                                             double motion, double hueTime);
    // One frame of `uniforms` rendered afresh into a square image, never
    // cached; none without the engine.
    static std::optional<QImage> renderFrame(int pixels, const ivukit::IvuNebulaUniforms& uniforms);
    // Makes the engine absent, as a machine without OpenGL would.
    static void forceAbsentForTesting(bool absent);
    // Lets tests draw with a software rasteriser.
    static void allowSoftwareForTesting(bool allow);
    // Whether the context is a software rasteriser's (its renderer's name).
    static bool isSoftwareRenderer(const QString& renderer);
    static std::size_t cachedStillCount();

    // Draws one frame of `uniforms` into whatever framebuffer is bound in
    // the current context, with that context's own program.
    static bool drawFrame(QOpenGLShaderProgram& program, QOpenGLExtraFunctions& gl, unsigned vertexArray,
                          const ivukit::IvuNebulaUniforms& uniforms);
    // Compiles and links the nebula program in the current context; null on
    // failure.
    static std::unique_ptr<QOpenGLShaderProgram> buildProgram();

private:
    IvuNebulaEngine() = default;
    bool make();
    std::optional<QImage> render(int pixels, const ivukit::IvuNebulaUniforms& uniforms);

    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    unsigned vertexArray_ = 0;
    bool software_ = false;
};

}  // namespace ivukitui
