/*
 * SurfacesState keeps the latest surface-doctor snapshot and emits qevSurfaceDoctorChanged only
 * when a set differs from what it holds, also reporting that through its return value;
 * surfaceDoctorReading turns a snapshot and a time into the fields the console shows.
 */
#include "vantorel/state/surfaces/surfaces_state.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/test_clock.h"
#include "vantorel/state/surfaces/surface_doctor_reading.h"

namespace {

using testsupport::kNow;

TEST(SurfacesState, PublishesOnlyAChangedSnapshot) {
    vantorel::SurfacesState state;
    QSignalSpy changed(&state, &vantorel::SurfacesState::qevSurfaceDoctorChanged);
    EXPECT_FALSE(state.qevSurfaceDoctor());
    qevkit::QevSurfaceDoctor doctor;
    EXPECT_TRUE(state.setQevSurfaceDoctor(doctor));  // the first one always
    // An equal snapshot returns false and emits nothing; changing one field, notifyPending, counts
    // again.
    EXPECT_FALSE(state.setQevSurfaceDoctor(doctor));
    doctor.notifyPending = 2;
    EXPECT_TRUE(state.setQevSurfaceDoctor(doctor));
    EXPECT_EQ(changed.count(), 2);
}

TEST(SurfacesState, TheConsoleReadsTheDoctorsSnapshot) {
    qevkit::QevSurfaceDoctor d;
    d.toolPresent = d.injectHookPresent = true;
    d.injectHookPath = "/hooks/qev-session-inject-hook.sh";
    d.runnableRootCount = 2;
    d.watchRootCount = 3;
    d.notifyPending = 4;
    // Two review-hook roots, only /b carrying its fourth field; both still count as dark, and the
    // note reports one refused repo.
    d.reviewHookRoots = {{"/a", {}, {}, {}, {}, {}}, {"/b", {}, {}, std::string("/b/.qev"), {}, {}}};
    auto r = vantorel::surfaceDoctorReading(d, kNow);
    EXPECT_EQ(r.tone, "beacon");  // injection is off
    EXPECT_EQ(r.summaryLine, d.summaryLine(kNow));
    EXPECT_EQ(r.notifyPending, 4);
    EXPECT_EQ(r.injectHookPath, "/hooks/qev-session-inject-hook.sh");
    EXPECT_EQ(r.runnableRootCount, 2);
    EXPECT_EQ(r.watchRootCount, 3);
    EXPECT_EQ(r.reviewHookRootCount, 2);
    EXPECT_EQ(r.reviewHookDarkCount, 2);
    EXPECT_EQ(r.reviewHookNote, "the review hook refuses 1 watched repo(s): a symbolic link inside .qev/");
}

}  // namespace
