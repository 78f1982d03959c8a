// The text probe's checks over a hidden shot of the text window's fixture, and how a run that
// cannot check leaves nothing behind. The probe as the program runs it is a desktop test's.

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Probes/TextFunctionalProbe.h"
#include "App/Text/TextFixture.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/ImageOutput/OutputError.h"

#include <QDir>

#include "PrivateTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// A desktop clipboard that another program writes to between any two looks.
class ChangingPasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return ++m_changes; }
    QList<PasteboardItem> items() const override { return {}; }
    bool writeItems(const QList<PasteboardItem>&) override { return false; }
    void clearContents() override {}

private:
    mutable qint64 m_changes = 0;
};

ShotController* presentHidden(TextFixture& fixture) {
    auto session = std::make_shared<DocumentSession>(
        ImageAsset::prepareCapture(TextFixture::picture()).value(), QStringLiteral("Hidden"));
    ShotWorkspace::Presentation hidden;
    hidden.show = false;
    hidden.activate = false;
    if (const auto first = fixture.workspace->present(session, hidden))
        runUntilComplete(*first);
    return fixture.workspace->shot(session->document().id);
}

// The interface is prohibited, as under the probe's activation policy, while it lives.
struct ProhibitedInterface {
    ProhibitedInterface() { ChromeEnvironment::shared().setInterfaceProhibited(true); }
    ~ProhibitedInterface() { ChromeEnvironment::shared().setInterfaceProhibited(false); }
};

} // namespace

TEST(TextFunctionalProbe, EveryCheckHoldsWhileTheDesktopClipboardStaysAsItWas) {
    InMemoryPasteboard still;
    ChangingPasteboard changing;
    const struct {
        const char* name;
        const Pasteboard& general;
        bool unchanged;
    } cases[] = {{"untouched", still, true}, {"written meanwhile", changing, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextFixture fixture;
        ShotController* shot = presentHidden(fixture);
        const ProhibitedInterface prohibited;
        const Json record =
            runUntilComplete(TextFunctionalProbe::runChecks(shot, c.general, [] { return true; }));

        const Json& checks = record["checks"];
        EXPECT_EQ(checks["general_pasteboard_unchanged"], c.unchanged);
        EXPECT_EQ(record["passed"], c.unchanged);
        for (const auto& [name, held] : checks.items())
            EXPECT_TRUE(held || name == "general_pasteboard_unchanged") << name;
        EXPECT_EQ(record["check_count"], checks.size());
        // The text window's and the translation panel's checks and metrics, merged.
        EXPECT_TRUE(checks.contains("ocr_injected_request_commits_native_text"));
        EXPECT_GT(checks.size(), 23u);
        EXPECT_EQ(record["metrics"]["source_large_utf8_bytes"], 786'432);
        EXPECT_TRUE(record["scope"].get<std::string>().starts_with("Production controller"));
        // The shot is the probe's to close, still open and untouched.
        EXPECT_FALSE(shot->isClosing());
        EXPECT_EQ(fixture.pasteboard->changeCount(), 0);
    }
}

TEST(TextFunctionalProbe, ARunThatCouldBeSeenOrHasNoShotStopsBeforeChecking) {
    TextFixture fixture;
    ShotController* shot = presentHidden(fixture);
    InMemoryPasteboard general;
    const ProhibitedInterface prohibited;
    EXPECT_THROW(
        runUntilComplete(TextFunctionalProbe::runChecks(shot, general, [] { return false; })),
        OutputError);
    EXPECT_THROW(
        runUntilComplete(TextFunctionalProbe::runChecks(nullptr, general, [] { return true; })),
        OutputError);
    runUntilComplete(shot->closeAndWait());
}

TEST(TextFunctionalProbe, AFailedRunLeavesNeitherItsFolderNorThePlacement) {
    // Tests run under the regular policy: a run the probe refuses to check.
    const PrivateTemporaryFolder temporary;
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    QStringList changed;
    QObject::connect(defaults.get(), &UserDefaults::valueChanged,
                     [&changed](const QString& key) { changed.append(key); });
    EXPECT_THROW(runUntilComplete(TextFunctionalProbe::run(defaults)), OutputError);
    EXPECT_TRUE(QDir(temporary.folder.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    // Whatever the hidden shot kept of itself in the settings is gone again.
    for (const QString& key : changed)
        EXPECT_FALSE(defaults->value(key)) << key.toStdString();
}
