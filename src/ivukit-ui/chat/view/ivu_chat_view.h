#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include <QWidget>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit-ui/chat/parts/ivu_chat_pulse.h"
#include "ivukit-ui/chat/view/ivu_chat_composer.h"
#include "ivukit-ui/chat/view/ivu_chat_row.h"
#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "ivukit/chat/days/ivu_conversation_days.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ivukitui {

class IvuChatTween;

// The speech toggle of the chat: off when it was on (stopping what is said
// now), else the headline only.
namespace IvuChatSound {
void tap(IvuChatVoice& voice);
}

// The assistant's chat over one ask session: the empty state with its seed
// questions until the first turn, then the transcript by day with its
// history line, typed-out answers, cards, feet and moments, the thinking row
// and the composer. Rows are widgets made once per turn and only appended
// (a finished turn's row is never rebuilt); the bottom follows the newest
// line. The host calls `refresh` when the session changes; the view also
// follows the session's own notifications.
class IvuChatView : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        qevkit::HonestState::Kind kind = qevkit::HonestState::Kind::neverOpened;
        IvuPanelHosting* host = nullptr;
        ivukit::IvuAskSession* ask = nullptr;
        IvuChatVoice* voice = nullptr;
        QString footnote;
        ivukit::IvuPlaceOpener opener;
        qevkit::CopyPasteboard* pasteboard = nullptr;
        IvuRevealingText::Timing timing;
        std::optional<bool> reduceMotion;  // none: the design kit's value
        ivukit::IvuDayCalendar calendar;
        std::function<ivukit::IvuHistoryBinding::State()> history;  // none: kept
        std::optional<std::filesystem::path> images;                // the moment images folder
    };

    explicit IvuChatView(Parts parts, QWidget* parent = nullptr);
    ~IvuChatView() override;

    void refresh();
    // Opens the conversation on `context`: the session's subject, and its
    // question offered in the composer.
    void openOn(const ivukit::IvuAskContext& context);
    // Trims the text; nothing for blank text or while an answer is pending.
    void send(const std::string& text);

    bool showsTranscript() const;
    bool showsThinkingRow() const;
    IvuChatRow* row(int turnId) const;
    IvuChatComposer* composer() const { return composer_; }
    const IvuChatPulse* thinkingBreath() const { return breath_; }
    int builtRows() const { return built_; }
    QScrollArea* transcript() const { return transcript_; }

    // A seed pill's look, `hover` of the way to its hovered look.
    static QString seedPillStyle(double hover);
    static constexpr double kSeedHoverSeconds = 0.2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void enterHero();
    void followSession();
    void refreshTranscript();
    void refreshHistory();
    void refreshSeeds();
    void scrollToBottom(bool animated);
    void anchorAtBottom();
    void rotateThinking();
    QWidget* dayHeader(ivukit::IvuDayCalendar::TimePoint day);
    qevkit::TimePoint now() const;

    Parts parts_;
    bool reduceMotion_ = false;
    QWidget* empty_ = nullptr;
    QWidget* seeds_ = nullptr;
    std::vector<QWidget*> heroItems_;
    bool heroAppeared_ = false;
    std::optional<std::optional<ivukit::IvuAskContext>> seededFor_;
    QScrollArea* transcript_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QLabel* history_ = nullptr;
    QLabel* emptyHistory_ = nullptr;
    QWidget* thinking_ = nullptr;
    QLabel* thinkingText_ = nullptr;
    IvuChatPulse* breath_ = nullptr;
    IvuChatComposer* composer_ = nullptr;
    IvuChatTween* scrollGlide_ = nullptr;
    bool gliding_ = false;
    bool followsBottom_ = true;
    std::map<int, IvuChatRow*> rows_;
    std::map<std::string, QWidget*> moments_;
    std::map<ivukit::IvuDayCalendar::TimePoint, QWidget*> headers_;
    std::optional<ivukit::IvuDayCalendar::TimePoint> lastDay_;
    int built_ = 0;
    std::size_t lastCount_ = 0;
    bool rotating_ = false;
    bool transcriptFilled_ = false;
    std::minstd_rand random_{51};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukitui
