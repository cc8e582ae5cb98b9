#pragma once
#include <QDialog>
#include <QRect>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/cast/audition/ivu_cast_audition.h"
#include "ivukit/cast/palette/ivu_form_palette.h"
#include "ivukit/cast/rows/ivu_cast_rows.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"

class QVBoxLayout;

namespace ivukitui {

// Where each row's parts sit in the sheet, keyed "<persona id>/<part>".
namespace IvuCompareVoicesParts {
enum class Part { row, words, hear };
inline constexpr const char* space = "ivu-compare-voices";
std::string raw(Part part);
std::optional<Part> fromRaw(std::string_view raw);
std::string key(std::string_view personaId, Part part);
}  // namespace IvuCompareVoicesParts

// Every persona side by side, window-modal ("ivu-compare-voices"): its name,
// tagline and voice in words, Hear to play its sample line and Use to make
// it the persona in use. The sheet owns the audition that plays the
// samples, stops it when it closes, and follows the settings it is given.
class IvuCompareVoicesSheet final : public QDialog {
    Q_OBJECT
public:
    // The row lays the words above the actions below this width.
    static constexpr int wideFrom = 560;
    static constexpr int listHeight = 440;

    struct Parts {
        ivukit::IvuLiveSettings* voice = nullptr;  // outlives the sheet
        ivukit::IvuFormPalette palette;
        std::shared_ptr<ivukit::IvuCasting> casting;
        std::shared_ptr<ivukit::IvuAuditioning> auditioner;  // none: no speech engine
        int width = 520;
        std::function<void()> done;

        // The console's form: the runtime's own casting, the runtime as the
        // auditioner and the settings it holds.
        static Parts forRuntime(const std::shared_ptr<ivukit::IvuVoiceRuntime>& runtime, ivukit::IvuFormPalette palette,
                                int width, std::function<void()> done);
    };

    explicit IvuCompareVoicesSheet(Parts parts, QWidget* parent = nullptr);
    ~IvuCompareVoicesSheet() override;

    ivukit::IvuCastAudition& audition() { return audition_; }
    // The cards as last drawn.
    const std::vector<ivukit::IvuCastRows::PersonaCard>& cards() const { return cards_; }
    std::optional<std::string> hearOff() const;
    // The geometry report: every row's row, words and hear frames in the
    // sheet's own coordinates.
    std::map<std::string, QRect> partFrames() const;
    // The persona's sample line; none when the catalogue has none.
    static std::optional<std::string> hearText(const ivukit::IvuPersona& persona);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    QWidget* heading(const std::optional<std::string>& off);
    QWidget* row(const ivukit::IvuCastRows::PersonaCard& card, const std::optional<std::string>& off);
    QWidget* words(const ivukit::IvuCastRows::PersonaCard& card, const std::optional<std::string>& off);
    QWidget* actions(const ivukit::IvuCastRows::PersonaCard& card);
    void hear(const ivukit::IvuCastRows::PersonaCard& card);
    void use(const std::string& personaId);

    Parts parts_;
    ivukit::IvuCastAudition audition_;
    std::optional<std::uint64_t> listening_;
    std::vector<ivukit::IvuCastRows::PersonaCard> cards_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

}  // namespace ivukitui
