/*
 * Maps speech-model voice ids to a language, gender and ordinal, and builds spoken labels for
 * them. The first character of an id picks the language, the second the gender, and the third must
 * be an underscore. all() parses a fixed id list once into a static vector, which voice() searches
 * in order and canSpeak() uses. label() turns a voice into words through VoiceCopy and falls back
 * to the raw language tag and gender word when the catalogue lacks them.
 */
#include "ivukit/personas/cast/ivu_voice_catalogue.h"

#include <map>

#include "ivukit/personas/cast/ivu_voice_copy.h"

namespace ivukit::IvuVoiceCatalogue {

// An unknown prefix yields none, which makes fromIds drop the id.
std::optional<std::string> languageForPrefix(char prefix) {
    switch (prefix) {
        case 'a': return "en-US";
        case 'b': return "en-GB";
        case 'j': return "ja";
        case 'z': return "zh-Hans";
        case 'e': return "es";
        case 'f': return "fr";
        case 'h': return "hi";
        case 'i': return "it";
        case 'p': return "pt-BR";
        default: return std::nullopt;
    }
}

std::string_view genderRaw(Gender gender) { return gender == Gender::female ? "female" : "male"; }

std::vector<Voice> fromIds(const std::vector<std::string>& ids) {
    std::vector<Voice> voices;
    std::map<std::string, int> counts;
    for (const std::string& id : ids) {
        // At least one character must follow the underscore: "af_" (size 3) is skipped and "af_x"
        // is kept.
        if (id.size() <= 3 || id[2] != '_') continue;
        const std::optional<std::string> language = languageForPrefix(id[0]);
        if (!language) continue;
        if (id[1] != 'f' && id[1] != 'm') continue;
        const Gender gender = id[1] == 'f' ? Gender::female : Gender::male;
        // The counter key joins language and gender, so ordinals restart for each pair: "af_heart"
        // is en-US female 1, "af_bella" is en-US female 2 and "am_fenrir" is en-US male 1.
        const int ordinal = ++counts[*language + "|" + std::string(genderRaw(gender))];
        voices.push_back({id, *language, gender, ordinal});
    }
    return voices;
}

const std::vector<Voice>& all() {
    // Built once on the first call; ordinals follow this order, so reordering the ids renumbers
    // the labels.
    static const std::vector<Voice> voices =
        fromIds({"af_heart",    "af_bella",      "af_nicole",  "af_aoede",    "af_kore",   "af_sarah",   "af_alloy",
                 "af_nova",     "af_sky",        "af_jessica", "af_river",    "am_fenrir", "am_michael", "am_puck",
                 "am_echo",     "am_eric",       "am_liam",    "am_onyx",     "am_santa",  "am_adam",    "bf_emma",
                 "bf_isabella", "bf_alice",      "bf_lily",    "bm_fable",    "bm_george", "bm_lewis",   "bm_daniel",
                 "jf_alpha",    "jf_gongitsune", "jf_nezumi",  "jf_tebukuro", "jm_kumo",   "zf_xiaobei", "zf_xiaoni",
                 "zf_xiaoxiao", "zf_xiaoyi",     "zm_yunjian", "zm_yunxi",    "zm_yunxia", "zm_yunyang", "ef_dora",
                 "em_alex",     "em_santa",      "ff_siwis",   "hf_alpha",    "hf_beta",   "hm_omega",   "hm_psi",
                 "if_sara",     "im_nicola",     "pf_dora",    "pm_alex",     "pm_santa"});
    return voices;
}

std::optional<Voice> voice(std::string_view id) {
    for (const Voice& v : all())
        if (v.id == id) return v;
    return std::nullopt;
}

bool canSpeak(std::string_view id, std::string_view locale) {
    const std::optional<Voice> v = voice(id);
    // Only the locale "en" is accepted, and an unknown id is refused with it.
    if (!v || locale != "en") return false;
    return v->language == "en-US" || v->language == "en-GB";
}

std::string Voice::label() const {
    const std::string languageWords = VoiceCopy::text("qev.voice.voice.language." + language).value_or(language);
    const std::string genderWords = VoiceCopy::text("qev.voice.voice.gender." + std::string(genderRaw(gender)))
                                        .value_or(std::string(genderRaw(gender)));
    return languageWords + " \u00B7 " + genderWords + " " + std::to_string(ordinal);
}

}  // namespace ivukit::IvuVoiceCatalogue
