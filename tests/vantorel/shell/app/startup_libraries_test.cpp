// What the program loads before its first line runs: the libraries a
// feature opens when first used (the network, an update's unpacking,
// listening, the keyring, the desktop's sound, the public suffix list) and
// what they bring stay out of every start, and so does Qt OpenGL, which
// only the nebula, drawn by no screen, would use.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "support/build_places.h"

namespace {

TEST(StartupLibraries, TheProgramLoadsNoneOfTheLibrariesItOpensWhenFirstNeeded) {
    // The dynamic loader lists every object it would load and exits, as
    // ldd does, without running the program.
    QProcess trace;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_TRACE_LOADED_OBJECTS", "1");
    trace.setProcessEnvironment(env);
    trace.start(testsupport::builtVantorel(), {});
    ASSERT_TRUE(trace.waitForFinished(30'000));
    const QByteArray loaded = trace.readAllStandardOutput();
    ASSERT_TRUE(loaded.contains("libQt6Widgets.so.6")) << loaded.toStdString();
    for (const char* deferred :
         {"libcurl.so",          "libldap",          "libssh2.so",         "librtmp.so",           "libgnutls.so",
          "libarchive.so",       "libxml2.so",       "libpocketsphinx.so", "libsphinxbase.so",     "libblas.so",
          "liblapack.so",        "libgfortran.so",   "libpulse.so",        "libpulse-simple.so",   "libpulsecommon",
          "libQt6Multimedia.so", "libQt6Network.so", "libgssapi_krb5.so",  "libvantorel-audio.so", "libpsl.so",
          "libidn2.so",          "libunistring.so"})
        EXPECT_FALSE(loaded.contains(deferred)) << deferred << " is loaded at start:\n" << loaded.toStdString();
    for (const char* unused : {"libQt6OpenGL.so.", "libQt6OpenGLWidgets.so."})
        EXPECT_FALSE(loaded.contains(unused)) << unused << " is loaded at start:\n" << loaded.toStdString();
}

}  // namespace
