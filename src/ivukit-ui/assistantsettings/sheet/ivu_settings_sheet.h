#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "ivukit/assistantsettings/length/ivu_length_model.h"
#include "ivukit/assistantsettings/sheet/ivu_name_block_model.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"
#include "qevkit/review/seats/honest_state.h"

class QDialog;
class QVBoxLayout;

namespace ivukitui {

// The compact assistant settings page the chat opens: a fixed head, one
// scrolling column of blocks, a fixed foot with the way to all settings and
// Done. Always dark, at least 360 by 480; embeddable as a page or shown
// window-modal by `present`. Writes nothing itself: the assistant settings
// go through the running assistant, the length through its model, the name
// through the shared settings.
class IvuSettingsSheet final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> compareVoices;
        std::function<void()> allSettings;
        // Clearing the kept conversation, and whether there is anything to
        // clear now; without them the clear button is off.
        std::function<void()> clearHistory;
        std::function<bool()> historyClearable;
        // The provider block's way to the AI-engine settings; none: all settings.
        std::function<void()> engineSettings;
    };
    struct Parts {
        ivukit::IvuLiveSettings& live;
        std::shared_ptr<ivukit::IvuLengthModel> length;
        std::shared_ptr<const qevkit::SharedSettings> shared;
        std::shared_ptr<ivukit::IvuLexicon> lexicon;
        std::string writer;
        Actions actions;
        std::function<void()> done;
        // The locale the voice speaks; none counts as English.
        std::function<std::string()> voiceLocale;
        // The assistant's folder, where the learned speech patterns are
        // kept; none leaves the speech block out.
        std::optional<std::string> assistantFolder;
        // The process's explicit-word synchroniser; none shows no download
        // state.
        ivukit::IvuExplicitCorpusSync* corpus = nullptr;
        // The fleet's review state the head's orb shows, and the live voice
        // it follows while the sheet is shown; without one it stays idle.
        qevkit::HonestState::Kind kind = qevkit::HonestState::Kind::neverOpened;
        ivukit::IvuLiveVoice* liveVoice = nullptr;
    };

    explicit IvuSettingsSheet(Parts parts, QWidget* parent = nullptr);
    ~IvuSettingsSheet() override;

    // The sheet in a window-modal dialog over `parent`; Done closes it.
    static QDialog* present(Parts parts, QWidget* parent);

    ivukit::IvuNameBlockModel& nameBlock() { return name_; }
    // Draws the blocks again from the current values; the host calls it
    // when the conversation changed (the clear button's rule reads it).
    void refresh() { rebuild(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Parts parts_;
    ivukit::IvuNameBlockModel name_;
    std::uint64_t subscription_ = 0;
    ivukit::IvuLengthModel::ListenerId lengthListener_ = 0;
    QVBoxLayout* column_ = nullptr;
    QWidget* lead_ = nullptr;
    QWidget* blocks_ = nullptr;
    std::uint64_t corpusSubscription_ = 0;
    std::weak_ptr<const void> corpusLifetime_;  // the synchroniser may go first
    std::string languageName_;
    // The outcome of the last forget, shown until the sheet closes.
    std::optional<std::string> speechNote_;

    void rebuild();
    QWidget* nameBlockCard();
    QWidget* toneBlockCard();
    QWidget* soundBlockCard();
    QWidget* momentsBlockCard();
    QWidget* voiceBlockCard();
    QWidget* personalityBlockCard();
    QWidget* languageBlockCard();
    QWidget* conversationBlockCard();
    QWidget* providerBlockCard();
    QWidget* speechBlockCard();
    QWidget* explicitBlockCard();
    void reconcileCorpus(bool chosen);
    bool voiceSpeaksEnglish() const;
};

}  // namespace ivukitui
