#include "ivukit-ui/assistantsettings/sheet/ivu_settings_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ivukit-ui/assistantsettings/form/ivu_settings_form.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "support/ivu_form_live_source.h"
#include "support/test_env.h"
#include "support/widget_render.h"

namespace {

using ivukitui::IvuSettingsSheet;

void sheetSettle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct SheetHarness {
    testsupport::IvuFormLiveSource live;
    std::shared_ptr<const qevkit::SharedSettings> shared;
    std::shared_ptr<ivukit::IvuLengthModel> length;
    int done = 0;
    std::unique_ptr<IvuSettingsSheet> sheet;

    explicit SheetHarness(const std::string& name)
        : shared(std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/" + name +
                                                                "/shared-settings.json")),
          length(std::make_shared<ivukit::IvuLengthModel>(shared, "vantorel-test")) {
        sheet = std::make_unique<IvuSettingsSheet>(IvuSettingsSheet::Parts{
            live, length, shared, std::make_shared<ivukit::IvuLexicon>(), "vantorel-test", {}, [this] { ++done; }});
        sheet->show();
        sheetSettle();
    }
    ~SheetHarness() { qevkit::L10n::shared().setAssistantName(std::nullopt); }
    template <typename T = QWidget>
    T* find(const std::string& name) const {
        return sheet->findChild<T*>(QString::fromStdString(name));
    }
};

TEST(IvuSettingsSheetWidget, BlocksComeInOrderAtTheLeastSizeAndDoneCloses) {
    SheetHarness h("order");
    EXPECT_EQ(h.sheet->objectName(), "ivu-settings-sheet");
    EXPECT_GE(h.sheet->minimumWidth(), 360);
    EXPECT_GE(h.sheet->minimumHeight(), 480);
    int last = -1;
    for (const char* block : {"ivu-settings-block-name", "ivu-settings-block-tone", "ivu-settings-block-sound",
                              "ivu-settings-block-moments"}) {
        QWidget* found = h.find(block);
        ASSERT_NE(found, nullptr) << block;
        const int y = found->mapTo(h.sheet.get(), QPoint(0, 0)).y();
        EXPECT_GT(y, last) << block;
        last = y;
    }
    h.find<QAbstractButton>("ivu-settings-done")->click();
    EXPECT_EQ(h.done, 1);
}

TEST(IvuSettingsSheetWidget, ReturnInTheSayAsFieldSavesBothFieldsAndRefusalsDisableSaving) {
    SheetHarness h("name");
    auto* name = h.find<QLineEdit>("ivu-settings-name");
    auto* sayAs = h.find<QLineEdit>("ivu-settings-name-say-as");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Ivu");
    name->setText("Abcdefghijklmnopqrstuvwxy");
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-settings-name-save")->isEnabled());
    EXPECT_EQ(h.find<QLabel>("ivu-settings-name-note")->text(), "That's longer than 24 characters.");
    name->setText("Nova");
    sayAs->setText("Noh-vah");
    EXPECT_TRUE(h.find<QAbstractButton>("ivu-settings-name-save")->isEnabled());
    QTest::keyClick(sayAs, Qt::Key_Return);
    EXPECT_EQ(h.shared->ivuName(), "Nova");
    EXPECT_EQ(h.shared->ivuNamePronunciation(), "Noh-vah");
    EXPECT_EQ(h.find<QLabel>("ivu-settings-name-note")->text(), "Saved. Both apps now call your assistant Nova.");
}

TEST(IvuSettingsSheetWidget, AChangeMadeElsewhereShowsInTheOpenSheet) {
    SheetHarness h("follow");
    EXPECT_FALSE(h.find<QCheckBox>("ivu-settings-speaks")->isChecked());
    // The full form writes through the same running assistant.
    auto form = std::make_unique<ivukitui::IvuSettingsForm>(ivukitui::IvuSettingsForm::Parts{
        ivukit::IvuFormPalette::standard(),
        {ivukit::IvuSettingsStore(testsupport::TestEnv::current().root + "/follow/ivu"), h.shared, &h.live, nullptr,
         "vantorel-test"},
        nullptr,
        std::nullopt});
    form->model().update([](ivukit::IvuSettings& s) { s.speak = ivukit::IvuSettings::Speak::fullFinding; });
    sheetSettle();
    EXPECT_TRUE(h.find<QCheckBox>("ivu-settings-speaks")->isChecked());
    // Its own switch writes through the running assistant too.
    h.find<QCheckBox>("ivu-settings-moments")->click();
    sheetSettle();
    EXPECT_EQ(h.live.current.showMoments, false);
    h.find<QAbstractButton>("ivu-settings-length-2")->click();
    sheetSettle();
    EXPECT_EQ(h.shared->ivuResponseLength(), qevkit::IvuResponseLength::long_);
    EXPECT_TRUE(h.find<QAbstractButton>("ivu-settings-length-2")->isChecked());
}

TEST(IvuSettingsSheetWidget, PresentedItIsWindowModalAndDoneClosesIt) {
    QWidget window;
    window.show();
    testsupport::IvuFormLiveSource live;
    const auto shared =
        std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/modal/shared.json");
    QDialog* dialog = IvuSettingsSheet::present({live, nullptr, shared, nullptr, "vantorel-test", {}, {}}, &window);
    sheetSettle();
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QAbstractButton*>("ivu-settings-done")->click();
    sheetSettle();
    EXPECT_TRUE(window.findChildren<QDialog*>().isEmpty());
}

class IvuSettingsSheetRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(IvuSettingsSheetRenderTest, TheSheetIsDarkInBothAppearances) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    SheetHarness h("render-" + look);
    h.sheet->resize(420, 620);
    sheetSettle();
    testsupport::renderAtOwnSize(*h.sheet, "ivu_settings_sheet_" + look);
}

INSTANTIATE_TEST_SUITE_P(Appearances, IvuSettingsSheetRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "dark" : "light"; });

}  // namespace
