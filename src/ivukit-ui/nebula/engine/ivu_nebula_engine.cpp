/*
 * Owns one offscreen OpenGL context for the process and renders nebula frames with it. shared()
 * builds the engine on its first call and remembers the outcome, failure included, in a
 * function-local slot whose test switches can hide the engine or admit a software renderer. render
 * makes the context current, draws through drawFrame into a fresh framebuffer object and reads it
 * back as a premultiplied image. renderStill keeps those images by key for the process, while
 * renderFrame always draws anew. drawFrame and buildProgram are static so a widget with its own
 * context can use them too.
 */
#include "ivukit-ui/nebula/engine/ivu_nebula_engine.h"

#include <map>
#include <string>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>

namespace ivukitui {

namespace {

// made records that construction was tried, so a failed attempt is never retried; forcedAbsent and
// allowSoftware are the test switches.
struct EngineSlot {
    bool made = false;
    bool forcedAbsent = false;
    bool allowSoftware = false;
    std::unique_ptr<IvuNebulaEngine> engine;
};

EngineSlot& engineSlot() {
    static EngineSlot slot;
    return slot;
}

// The still cache: kept for the process, no limit (one image per orb size,
// review state and voice plan in practice).
std::map<std::string, QImage>& engineStillCache() {
    static std::map<std::string, QImage> cache;
    return cache;
}

// Asks for 3.3 core with an 8-bit alpha channel so frames keep their transparency; the context may
// grant another version, which make checks.
QSurfaceFormat engineFormat() {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setAlphaBufferSize(8);
    return format;
}

}  // namespace

// GL objects can only be deleted with their context current, so the array and the program are
// released only when makeCurrent succeeds.
IvuNebulaEngine::~IvuNebulaEngine() {
    if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
        if (vertexArray_ != 0) context_->extraFunctions()->glDeleteVertexArrays(1, &vertexArray_);
        program_.reset();
        context_->doneCurrent();
    }
}

IvuNebulaEngine* IvuNebulaEngine::shared() {
    EngineSlot& slot = engineSlot();
    // Checked before made, so tests can hide an engine that already exists.
    if (slot.forcedAbsent) return nullptr;
    if (!slot.made) {
        slot.made = true;
        std::unique_ptr<IvuNebulaEngine> engine(new IvuNebulaEngine);
        // On failure the engine is dropped while made stays true, so later calls return null at
        // once.
        if (engine->make()) slot.engine = std::move(engine);
    }
    // A software engine is kept but hidden; allowing software later exposes it without building it
    // again.
    if (slot.engine && slot.engine->software_ && !slot.allowSoftware) return nullptr;
    return slot.engine.get();
}

void IvuNebulaEngine::forceAbsentForTesting(bool absent) { engineSlot().forcedAbsent = absent; }

void IvuNebulaEngine::allowSoftwareForTesting(bool allow) { engineSlot().allowSoftware = allow; }

bool IvuNebulaEngine::isSoftwareRenderer(const QString& renderer) {
    // Case-insensitive substring tests, so any renderer name containing one of these words, in any
    // case, counts as software.
    return renderer.contains("llvmpipe", Qt::CaseInsensitive) || renderer.contains("softpipe", Qt::CaseInsensitive) ||
           renderer.contains("software", Qt::CaseInsensitive) || renderer.contains("swrast", Qt::CaseInsensitive);
}

std::size_t IvuNebulaEngine::cachedStillCount() { return engineStillCache().size(); }

// Returns null at the first step that fails, so a non-null program is always compiled and linked.
std::unique_ptr<QOpenGLShaderProgram> IvuNebulaEngine::buildProgram() {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, ivukit::IvuNebulaShader::vertexSource()))
        return nullptr;
    if (!program->addShaderFromSourceCode(QOpenGLShader::Fragment, ivukit::IvuNebulaShader::fragmentSource()))
        return nullptr;
    if (!program->link()) return nullptr;
    return program;
}

// The order matters: the surface takes the context's granted format so the two match, and the
// context must be current before glGetString and before compiling. The core profile needs a vertex
// array object bound to draw, so success needs both the program and the array.
bool IvuNebulaEngine::make() {
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(engineFormat());
    if (!context_->create()) return false;
    const QSurfaceFormat made = context_->format();
    // A granted 3.2 fails here; 4.1 passes.
    if (made.majorVersion() < 3 || (made.majorVersion() == 3 && made.minorVersion() < 3)) return false;
    surface_ = std::make_unique<QOffscreenSurface>();
    surface_->setFormat(made);
    surface_->create();
    if (!surface_->isValid() || !context_->makeCurrent(surface_.get())) return false;
    // glGetString may return null; an empty name then counts as hardware.
    const auto* renderer = reinterpret_cast<const char*>(context_->functions()->glGetString(GL_RENDERER));
    software_ = isSoftwareRenderer(QString::fromLatin1(renderer ? renderer : ""));
    program_ = buildProgram();
    if (program_) context_->extraFunctions()->glGenVertexArrays(1, &vertexArray_);
    context_->doneCurrent();
    return program_ != nullptr && vertexArray_ != 0;
}

// Blending and depth testing are off and the target is cleared to transparent, so the shader's
// alpha is written as computed. All uniforms go up as one float array at one location, and three
// vertices are drawn with no attribute data bound.
bool IvuNebulaEngine::drawFrame(QOpenGLShaderProgram& program, QOpenGLExtraFunctions& gl, unsigned vertexArray,
                                const ivukit::IvuNebulaUniforms& uniforms) {
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glClearColor(0, 0, 0, 0);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    if (!program.bind()) return false;
    const auto values = uniforms.values();
    const int location = program.uniformLocation(ivukit::IvuNebulaShader::uniformName);
    if (location < 0) return false;
    gl.glUniform1fv(location, ivukit::IvuNebulaUniforms::count, values.data());
    gl.glBindVertexArray(vertexArray);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    program.release();
    return true;
}

// The framebuffer object lives in the inner scope so it is destroyed while the context is still
// current, before doneCurrent.
std::optional<QImage> IvuNebulaEngine::render(int pixels, const ivukit::IvuNebulaUniforms& uniforms) {
    if (!context_->makeCurrent(surface_.get())) return std::nullopt;
    std::optional<QImage> out;
    {
        QOpenGLFramebufferObjectFormat format;
        format.setInternalTextureFormat(GL_RGBA8);
        QOpenGLFramebufferObject target(pixels, pixels, format);
        if (target.isValid() && target.bind()) {
            auto& gl = *context_->extraFunctions();
            gl.glViewport(0, 0, pixels, pixels);
            if (drawFrame(*program_, gl, vertexArray_, uniforms)) {
                // Waits for drawing to finish before the pixels are read back.
                gl.glFinish();
                // The argument flips the rows, since OpenGL's first row is the bottom one.
                QImage image = target.toImage(true);
                // Converted to premultiplied ARGB, the same format as the canvas and sheen images.
                if (!image.isNull()) out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            }
            target.release();
        }
    }
    context_->doneCurrent();
    return out;
}

std::optional<QImage> IvuNebulaEngine::renderFrame(int pixels, const ivukit::IvuNebulaUniforms& uniforms) {
    IvuNebulaEngine* engine = shared();
    if (!engine || pixels <= 0) return std::nullopt;
    return engine->render(pixels, uniforms);
}

std::optional<QImage> IvuNebulaEngine::renderStill(int pixels, const ivukit::IvuNebulaPalette& palette, double time,
                                                   double motion, double hueTime) {
    // The cache is checked before the engine, so a cached still is returned even while the engine
    // is forced absent; failed renders are not stored, so the same key retries next time.
    const std::string key = ivukit::nebulaStillKey(pixels, palette, time, motion, hueTime);
    auto& cache = engineStillCache();
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    IvuNebulaEngine* engine = shared();
    if (!engine || pixels <= 0) return std::nullopt;
    auto image =
        engine->render(pixels, ivukit::IvuNebulaUniforms::make(palette, pixels, pixels, time, motion, hueTime));
    if (image) cache.emplace(key, *image);
    return image;
}

}  // namespace ivukitui
