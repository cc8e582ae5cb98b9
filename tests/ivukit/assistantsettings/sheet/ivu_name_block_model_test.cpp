/*
 * Tests the name block of the assistant sheet. It holds name and say-as drafts, checks them as
 * they are typed through noteLine and acceptable, and on save writes the shared settings file, the
 * wording and the lexicon's respelling. Refused drafts and an unreadable file must leave the file
 * and the wording untouched. appeared reloads the drafts from the saved name and forgets an
 * earlier refusal.
 */
#include "ivukit/assistantsettings/sheet/ivu_name_block_model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/l10n/english_floor.h"
#include "support/test_env.h"

namespace {

using ivukit::IvuNameBlockModel;

// The block is declared after shared, l10n and lexicon, so those are built first, as its
// constructor needs them.
struct NameBlockFixture {
    std::shared_ptr<const qevkit::SharedSettings> shared;
    // The aliasing shared_ptr owns nothing and points at the static English table, so the table is
    // never freed through it.
    qevkit::L10n l10n{std::nullopt,
                      std::shared_ptr<const qevkit::L10n::Table>(std::shared_ptr<const qevkit::L10n::Table>{},
                                                                 &qevkit::EnglishFloor::table()),
                      qevkit::AppLocale::en};
    std::shared_ptr<ivukit::IvuLexicon> lexicon = std::make_shared<ivukit::IvuLexicon>();
    IvuNameBlockModel block;

    explicit NameBlockFixture(const std::string& name)
        : shared(std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/" + name +
                                                                "/shared-settings.json")),
          block(shared, l10n, lexicon, "vantorel-test") {}
};

TEST(IvuNameBlock, RefusalsShowAsTheyAreTypedAndStopTheSave) {
    struct RefusalCase {
        const char* name;
        const char* sayAs;
        const char* line;
        bool attention;
        const char* note;  // after save
    };
    // Twenty-five letters exceeds the 24 limit. Both a leading www and a scheme count as web
    // addresses, and blanks alone have no letter. A digit in the say-as field only shows the muted
    // hint while typing, yet save still refuses it with its own note.
    const std::vector<RefusalCase> cases = {
        {"Abcdefghijklmnopqrstuvwxy", "", "That's longer than 24 characters.", true,
         "That's longer than 24 characters."},
        {"www example", "", "A name can't be a web address.", true, "A name can't be a web address."},
        {"https://nova", "", "A name can't be a web address.", true, "A name can't be a web address."},
        {"   ", "", "Give your assistant a name — at least one letter.", true,
         "Give your assistant a name — at least one letter."},
        {"Nova", "Noh 2 vah", "Letters, spaces, apostrophes and hyphens, up to 24 characters.", false,
         "Use letters, spaces, apostrophes and hyphens only."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        NameBlockFixture f("refused");
        f.block.nameDraft = c.name;
        f.block.sayAsDraft = c.sayAs;
        EXPECT_EQ(f.block.noteLine(), (IvuNameBlockModel::NoteLine{c.line, c.attention}));
        EXPECT_EQ(f.block.acceptable(), !c.attention);
        f.block.save();
        EXPECT_EQ(f.block.nameNote(), c.note);
        // After any refusal the file was never created and the name is still the default.
        EXPECT_EQ(f.shared->read().kind, qevkit::SharedSettings::Reading::Kind::absent);
        EXPECT_EQ(f.l10n.assistantName(), "Ivu");
    }
}

TEST(IvuNameBlock, SavingBothFieldsReachesTheFileTheWordingAndTheLexicon) {
    NameBlockFixture f("saved");
    // appeared fills the drafts from the current name, here the default.
    f.block.appeared();
    EXPECT_EQ(f.block.nameDraft, "Ivu");
    // Save trims the name and collapses inner runs of spaces, so "  Nova   Lee " is stored as
    // "Nova Lee".
    f.block.nameDraft = "  Nova   Lee ";
    f.block.sayAsDraft = "Noh-vah Lee";
    EXPECT_EQ(f.block.hearLine(), "Noh-vah Lee");
    f.block.save();
    EXPECT_EQ(f.shared->ivuName(), "Nova Lee");
    EXPECT_EQ(f.l10n.assistantName(), "Nova Lee");
    EXPECT_EQ(f.block.noteLine().text, "Saved. Both apps now call your assistant Nova Lee.");
    EXPECT_EQ(f.lexicon->respellingTheAssistant("Ask Nova Lee"), "Ask Noh-vah Lee");
    const nlohmann::json file = nlohmann::json::parse(testsupport::readFile(f.shared->path()));
    EXPECT_EQ(file["writtenBy"], "vantorel-test");

    // An empty respelling clears the stored one; Hear then says the name.
    f.block.sayAsDraft = "";
    f.block.save();
    EXPECT_EQ(f.shared->ivuNamePronunciation(), std::nullopt);
    EXPECT_EQ(f.block.hearLine(), "Nova Lee");
    EXPECT_EQ(f.lexicon->respellingTheAssistant("Ask Nova Lee"), "Ask Nova Lee");

    // A refusal by Return shows muted once the name is mended; reopening forgets it.
    f.block.nameDraft = "www";
    f.block.save();
    f.block.nameDraft = "Nova";
    EXPECT_EQ(f.block.noteLine(), (IvuNameBlockModel::NoteLine{"A name can't be a web address.", false}));
    f.block.appeared();
    EXPECT_EQ(f.block.nameNote(), std::nullopt);
    EXPECT_EQ(f.block.nameDraft, "Nova Lee");
}

TEST(IvuNameBlock, AnUnreadableSharedFileIsNeverWrittenOver) {
    NameBlockFixture f("unreadable");
    // Unparseable shared file: the save leaves its bytes as they were, sets a non-empty note and
    // keeps the default name.
    testsupport::writeFile(f.shared->path(), "{ not json");
    f.block.nameDraft = "Nova";
    f.block.save();
    EXPECT_EQ(testsupport::readFile(f.shared->path()), "{ not json");
    ASSERT_TRUE(f.block.nameNote());
    EXPECT_FALSE(f.block.nameNote()->empty());
    EXPECT_EQ(f.l10n.assistantName(), "Ivu");
}

}  // namespace
