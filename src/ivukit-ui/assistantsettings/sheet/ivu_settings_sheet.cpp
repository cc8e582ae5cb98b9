#include "ivukit-ui/assistantsettings/sheet/ivu_settings_sheet.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {
namespace {

using ivukit::IvuSettings;
using qevkit::FontWeight;

// The sheet is dark whatever the appearance: every colour is its dark value.
qevkit::ColorToken sheetDark(const qevkit::ColorToken& token) { return {token.dark, token.dark}; }

QString sheetQ(const std::string& value) { return QString::fromStdString(value); }
std::string sheetText(const char* key) { return qevkit::L10n::shared().t(key); }

// The page's night background.
class IvuSheetSurface final : public QWidget {
public:
    explicit IvuSheetSurface(qevkit::ColorToken fill, double radius = 0, QWidget* parent = nullptr)
        : QWidget(parent), fill_(fill), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qevkitui::tokenColor(fill_));
        painter.drawRoundedRect(rect(), radius_, radius_);
    }

private:
    qevkit::ColorToken fill_;
    double radius_;
};

QWidget* sheetBlock(const char* titleKey, QWidget* content, const char* id) {
    auto* card = new IvuSheetSurface(sheetDark(qevkit::IvuColor::nightElevated), 12);
    card->setObjectName(id);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(qevkitui::kitText(sheetText(titleKey), qevkitui::kitFont(13, FontWeight::semibold),
                                        sheetDark(qevkit::IvuColor::onNight), "", 1));
    column->addWidget(content);
    return card;
}

QWidget* sheetSwitch(const std::string& title, const std::string& sub, bool value, const char* id,
                     std::function<void(bool)> set) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* words = new QWidget;
    auto* column = new QVBoxLayout(words);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(qevkitui::kitText(title, qevkitui::kitFont(13), sheetDark(qevkit::IvuColor::onNight), "", 0));
    column->addWidget(qevkitui::kitText(sub, qevkitui::kitFont(11), sheetDark(qevkit::IvuColor::onNightMuted), "", 0));
    line->addWidget(words, 1);
    auto* toggle = new QCheckBox;
    toggle->setObjectName(id);
    toggle->setAccessibleName(sheetQ(title));
    toggle->setChecked(value);
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [set = std::move(set)](bool on) { set(on); });
    line->addWidget(toggle, 0, Qt::AlignTop);
    return row;
}

QWidget* sheetHairline() {
    auto* line = new IvuSheetSurface(sheetDark(qevkit::IvuColor::line));
    line->setFixedHeight(1);
    return line;
}

}  // namespace

IvuSettingsSheet::IvuSettingsSheet(Parts parts, QWidget* parent)
    : QWidget(parent),
      parts_(std::move(parts)),
      name_(parts_.shared, qevkit::L10n::shared(), parts_.lexicon, parts_.writer) {
    setObjectName("ivu-settings-sheet");
    setMinimumSize(360, 480);
    resize(420, 620);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::night)));
    dark.setColor(QPalette::WindowText, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::onNight)));
    dark.setColor(QPalette::Text, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::onNight)));
    dark.setColor(QPalette::Base, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::card)));
    dark.setColor(QPalette::Button, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::cardRaised)));
    dark.setColor(QPalette::ButtonText, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::onNight)));
    setPalette(dark);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* head = new QWidget;
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(18, 16, 18, 10);
    headColumn->setSpacing(2);
    headColumn->addWidget(qevkitui::kitText(sheetText("qev.ivu.orbChat.settingsTitle"),
                                            qevkitui::kitFont(17, FontWeight::bold),
                                            sheetDark(qevkit::IvuColor::onNight), "ivu-settings-title", 1));
    headColumn->addWidget(qevkitui::kitText(sheetText("qev.ivu.orbChat.settingsSubtitle"), qevkitui::kitFont(11),
                                            sheetDark(qevkit::IvuColor::onNightMuted), "", 0));
    page->addWidget(head);
    page->addWidget(sheetHairline());

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(18, 14, 18, 14);
    column_->setSpacing(18);
    column_->addWidget(nameBlockCard());
    column_->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(scroll, 1);

    page->addWidget(sheetHairline());
    auto* foot = new QWidget;
    auto* footLine = new QHBoxLayout(foot);
    footLine->setContentsMargins(18, 12, 18, 12);
    auto* all = new QPushButton(sheetQ(sheetText("qev.ivu.orbChat.allSettings")));
    all->setObjectName("ivu-settings-all");
    all->setEnabled(static_cast<bool>(parts_.actions.allSettings));
    connect(all, &QPushButton::clicked, this, [this] {
        if (parts_.actions.allSettings) parts_.actions.allSettings();
    });
    auto* done = new QPushButton(sheetQ(sheetText("qev.ivu.orbChat.done")));
    done->setObjectName("ivu-settings-done");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] {
        if (parts_.done) parts_.done();
    });
    footLine->addWidget(all);
    footLine->addStretch(1);
    footLine->addWidget(done);
    page->addWidget(foot);

    subscription_ = parts_.live.settingsChanges([this](const IvuSettings&) { rebuild(); });
    if (parts_.length) parts_.length->setListener([this] { rebuild(); });
    rebuild();
}

IvuSettingsSheet::~IvuSettingsSheet() {
    parts_.live.stopSettingsChanges(subscription_);
    if (parts_.length) parts_.length->setListener({});
}

QDialog* IvuSettingsSheet::present(Parts parts, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName("ivu-settings-sheet-window");
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    std::function<void()> done = std::move(parts.done);
    parts.done = [dialog, done] {
        if (done) done();
        dialog->accept();
    };
    layout->addWidget(new IvuSettingsSheet(std::move(parts), dialog));
    dialog->resize(420, 620);
    dialog->open();
    return dialog;
}

void IvuSettingsSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (parts_.length) parts_.length->reload();
    name_.appeared();
    if (auto* field = findChild<QLineEdit*>("ivu-settings-name")) field->setText(sheetQ(name_.nameDraft));
    if (auto* field = findChild<QLineEdit*>("ivu-settings-name-say-as")) field->setText(sheetQ(name_.sayAsDraft));
}

QWidget* IvuSettingsSheet::nameBlockCard() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* name = new QLineEdit;
    name->setObjectName("ivu-settings-name");
    name->setPlaceholderText(sheetQ(sheetText("qev.ivu.name.placeholder")));
    auto* sayAs = new QLineEdit;
    sayAs->setObjectName("ivu-settings-name-say-as");
    sayAs->setPlaceholderText(sheetQ(sheetText("qev.ivu.name.sayAsPlaceholder")));
    sayAs->setToolTip(sheetQ(sheetText("qev.ivu.name.sayAsHelp")));
    column->addWidget(name);
    column->addWidget(sayAs);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* note = qevkitui::kitText("", qevkitui::kitFont(11), sheetDark(qevkit::IvuColor::onNightMuted),
                                   "ivu-settings-name-note", 0);
    auto* hear = new QPushButton(sheetQ(sheetText("qev.ivu.name.hear")));
    hear->setObjectName("ivu-settings-name-hear");
    auto* save = new QPushButton(sheetQ(sheetText("qev.ivu.name.save")));
    save->setObjectName("ivu-settings-name-save");
    line->addWidget(note, 1);
    line->addWidget(hear);
    line->addWidget(save);
    column->addLayout(line);

    auto* runtime = dynamic_cast<ivukit::IvuVoiceRuntime*>(&parts_.live);
    if (!runtime) hear->setToolTip(sheetQ(sheetText("qev.ivu.name.hearOff")));
    const auto refresh = [this, note, hear, save, runtime] {
        const ivukit::IvuNameBlockModel::NoteLine shown = name_.noteLine();
        note->setText(sheetQ(shown.text));
        note->setColor(sheetDark(shown.attention ? qevkit::StateColor::attention : qevkit::IvuColor::onNightMuted));
        hear->setEnabled(runtime && name_.acceptable());
        save->setEnabled(name_.acceptable());
    };
    connect(name, &QLineEdit::textChanged, this, [this, refresh](const QString& value) {
        name_.nameDraft = value.toStdString();
        refresh();
    });
    connect(sayAs, &QLineEdit::textChanged, this, [this, refresh](const QString& value) {
        name_.sayAsDraft = value.toStdString();
        refresh();
    });
    const auto saveName = [this, refresh] {
        name_.save();
        refresh();
    };
    connect(name, &QLineEdit::returnPressed, this, saveName);
    connect(sayAs, &QLineEdit::returnPressed, this, saveName);
    connect(save, &QPushButton::clicked, this, saveName);
    connect(hear, &QPushButton::clicked, this, [this, runtime] {
        if (runtime) runtime->hear(name_.hearLine(), "qev.ivu.name.hear", std::nullopt, [](ivukit::IvuHearOutcome) {});
    });
    refresh();
    return sheetBlock("qev.ivu.name.title", content, "ivu-settings-block-name");
}

QWidget* IvuSettingsSheet::toneBlockCard() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* choices = new QHBoxLayout;
    const std::optional<qevkit::IvuResponseLength> current =
        parts_.length ? parts_.length->current() : std::optional(qevkit::IvuResponseLengths::standard);
    int index = 0;
    for (const auto length : qevkit::IvuResponseLengths::allCases) {
        auto* choice = new QRadioButton(sheetQ(ivukit::IvuLengthModel::name(length)));
        choice->setObjectName(sheetQ("ivu-settings-length-" + std::to_string(index++)));
        choice->setAutoExclusive(false);
        choice->setChecked(current == length);
        choice->setEnabled(static_cast<bool>(parts_.length));
        connect(choice, &QRadioButton::clicked, this, [this, length] {
            if (parts_.length) parts_.length->set(length);
        });
        choices->addWidget(choice);
    }
    choices->addStretch(1);
    column->addLayout(choices);
    if (!current) {
        column->addWidget(qevkitui::kitText(sheetText("qev.ivu.chat.lengthUnreadable"), qevkitui::kitFont(11),
                                            sheetDark(qevkit::StateColor::attention), "ivu-settings-length-sub", 0));
    } else {
        const char* sub = *current == qevkit::IvuResponseLength::short_  ? "qev.ivu.orbChat.toneShortSub"
                          : *current == qevkit::IvuResponseLength::long_ ? "qev.ivu.orbChat.toneLongSub"
                                                                         : "qev.ivu.orbChat.toneMediumSub";
        column->addWidget(qevkitui::kitText(sheetText(sub), qevkitui::kitFont(11),
                                            sheetDark(qevkit::IvuColor::onNightMuted), "ivu-settings-length-sub", 0));
    }
    if (parts_.length && parts_.length->note())
        column->addWidget(qevkitui::kitText(*parts_.length->note(), qevkitui::kitFont(11),
                                            sheetDark(qevkit::StateColor::attention), "ivu-settings-length-note", 0));
    return sheetBlock("qev.ivu.orbChat.block.tone", content, "ivu-settings-block-tone");
}

QWidget* IvuSettingsSheet::soundBlockCard() {
    const bool speaks = parts_.live.settings().speak != IvuSettings::Speak::silent;
    return sheetBlock("qev.ivu.orbChat.block.sound",
                      sheetSwitch(sheetText("qev.ivu.orbChat.speaksAloud"),
                                  sheetText(speaks ? "qev.ivu.orbChat.speaksOnSub" : "qev.ivu.orbChat.speaksOffSub"),
                                  speaks, "ivu-settings-speaks",
                                  [this](bool on) {
                                      parts_.live.update([on](IvuSettings& s) {
                                          s.speak = on ? IvuSettings::Speak::headlineOnly : IvuSettings::Speak::silent;
                                      });
                                  }),
                      "ivu-settings-block-sound");
}

QWidget* IvuSettingsSheet::momentsBlockCard() {
    const bool on = parts_.live.settings().momentsOn();
    return sheetBlock(
        "qev.ivu.orbChat.block.moments",
        sheetSwitch(sheetText("qev.ivu.orbChat.moments"),
                    sheetText(on ? "qev.ivu.orbChat.momentsOnSub" : "qev.ivu.orbChat.momentsOffSub"), on,
                    "ivu-settings-moments",
                    [this](bool value) { parts_.live.update([value](IvuSettings& s) { s.showMoments = value; }); }),
        "ivu-settings-block-moments");
}

void IvuSettingsSheet::rebuild() {
    if (!column_) return;
    if (blocks_) {
        blocks_->hide();
        blocks_->deleteLater();
    }
    blocks_ = new QWidget;
    auto* column = new QVBoxLayout(blocks_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(toneBlockCard());
    column->addWidget(soundBlockCard());
    column->addWidget(momentsBlockCard());
    column_->insertWidget(1, blocks_);
}

}  // namespace ivukitui
