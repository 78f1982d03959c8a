#include "App/Editor/Inspector/IdentityOutputStyle.h"
#include "App/Editor/Inspector/InspectorFixture.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QLabel>
#include <QMenu>

namespace vistrel::testing {
namespace {

class InspectorPresets : public InspectorTest {
protected:
    MarkupInspector& presets() { return decorationInspector(folder.path()); }

    static bool listed(MarkupInspector& inspector, int count) {
        return QTest::qWaitFor([&] {
            return inspector.presetMenu() && inspector.presetMenu()->count() == count + 1 &&
                   static_cast<int>(inspector.presetSummaries().size()) == count;
        });
    }
    static void save(MarkupInspector& inspector, const QString& title) {
        inspector.presetName().setText(title);
        inspector.saveOutputPreset();
    }
    void setOutput(const OutputStyle& style) {
        ASSERT_TRUE(canvas->setOutputStyle(style, DocumentAssets::empty()));
    }

    QTemporaryDir folder;
};

OutputStyle framed(double padding) {
    OutputStyle style = identityOutputStyle();
    style.frame = OutputFrame();
    style.frame->padding = padding;
    return style;
}

TEST_F(InspectorPresets, AnInspectorClosedWhileItsListsLoadIsLeftAlone) {
    MarkupInspector& kept = presets();
    save(kept, "Kept");
    // Inspectors that go while the stores still answer them: the answers find no one.
    for (int round = 0; round < 5; ++round) {
        presets();
        canvas->setTool(EditorTool::arrow);
        inspector(MarkupInspector::Scope::tool, false, folder.path());
        QCoreApplication::processEvents(); // their loads start and wait for the stores
        inspectors.erase(inspectors.begin() + 1, inspectors.end());
    }
    EXPECT_TRUE(listed(kept, 1));
    QTest::qWait(100);
}

TEST_F(InspectorPresets, ASavedPresetIsListedInEveryInspectorOfTheFolder) {
    MarkupInspector& first = presets();
    ASSERT_TRUE(listed(first, 0));
    EXPECT_EQ(first.presetMenu()->itemText(0), L10n::outputPresetChoose());
    setOutput(framed(20));
    save(first, QStringLiteral("  Wide frame "));
    ASSERT_TRUE(listed(first, 1));
    EXPECT_EQ(first.presetSummaries()[0].title, "Wide frame");
    EXPECT_EQ(first.presetSummaries()[0].style, framed(20));
    EXPECT_EQ(first.presetMenu()->currentIndex(), 0);
    EXPECT_EQ(first.presetName().text(), "  Wide frame "); // the name field keeps its text
    EXPECT_TRUE(listed(presets(), 1));
}

TEST_F(InspectorPresets, ABlankNameAndThe33rdPresetAreRefusedWithAMessage) {
    MarkupInspector& rows = presets();
    save(rows, QStringLiteral("   "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.outputStatus().text().isEmpty(); }));
    EXPECT_EQ(rows.outputStatus().text(), errorDescription(DocumentFailure::invalid));
    rows.outputStatus().clear();
    for (int index = 0; index < 32; ++index)
        save(rows, QStringLiteral("Preset %1").arg(index));
    ASSERT_TRUE(listed(rows, 32));
    EXPECT_TRUE(rows.outputStatus().text().isEmpty());
    save(rows, QStringLiteral("One too many"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.outputStatus().text().isEmpty(); }));
    EXPECT_EQ(rows.outputStatus().text(), errorDescription(DocumentFailure::invalid));
    EXPECT_EQ(rows.presetSummaries().size(), 32u);
}

// A load that ends only once `hold` is resumed, when there is one.
Task<Result<OutputStylePreset, OutputStylePresets::Failure>>
heldLoad(OutputStylePresets& store, QUuid id, std::optional<ParkedContinuation<>> hold) {
    auto loaded = co_await store.load(id);
    if (hold)
        co_await hold->untilResumedOrCancelled();
    co_return loaded;
}

TEST_F(InspectorPresets, ChoosingAPresetAppliesItAndOnlyTheLatestChoiceWins) {
    auto reading = OutputStylePresets::open(folder.path());
    ASSERT_TRUE(reading);
    const ParkedContinuation<> firstLoad;
    int loads = 0;
    loadPreset = [&loads, firstLoad, store = reading->get()](QUuid id) {
        return heldLoad(*store, id, ++loads == 1 ? std::optional(firstLoad) : std::nullopt);
    };
    MarkupInspector& rows = presets();
    setOutput(framed(10));
    save(rows, QStringLiteral("Ten"));
    ASSERT_TRUE(listed(rows, 1));
    setOutput(framed(30));
    save(rows, QStringLiteral("Thirty"));
    ASSERT_TRUE(listed(rows, 2));
    ASSERT_TRUE(canvas->setOutputStyle(std::nullopt, DocumentAssets::empty()));

    // Two choices in a row, the first one's load ending last: the second is the user's last
    // word.
    rows.choosePreset(2);
    rows.choosePreset(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edits().output.has_value(); }));
    EXPECT_EQ(edits().output, std::optional<OutputStyle>(framed(10)));
    firstLoad.resume();
    QTest::qWait(100);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(edits().output, std::optional<OutputStyle>(framed(10)));
    EXPECT_TRUE(rows.rowLabels().contains(L10n::outputPadding())); // rebuilt with the frame
}

TEST_F(InspectorPresets, APresetIsNotAppliedWhileTheHostRefusesChanges) {
    MarkupInspector& rows = presets();
    setOutput(framed(10));
    save(rows, QStringLiteral("Ten"));
    ASSERT_TRUE(listed(rows, 1));
    ASSERT_TRUE(canvas->setOutputStyle(std::nullopt, DocumentAssets::empty()));
    canApply = false;
    rows.choosePreset(1);
    QTest::qWait(200);
    EXPECT_FALSE(edits().output);
    EXPECT_TRUE(rows.outputStatus().text().isEmpty());
}

TEST_F(InspectorPresets, ReplaceAndDeleteWorkOnTheChosenPresetOnly) {
    MarkupInspector& rows = presets();
    for (const double padding : {10.0, 20.0, 30.0}) {
        setOutput(framed(padding));
        save(rows, QStringLiteral("P%1").arg(padding));
    }
    ASSERT_TRUE(listed(rows, 3));
    const std::unique_ptr<QMenu> placeholder = rows.managementMenu(true, nullptr);
    for (QAction* action : placeholder->actions())
        EXPECT_FALSE(action->isEnabled());

    rows.presetMenu()->setCurrentIndex(2);
    const std::unique_ptr<QMenu> chosen = rows.managementMenu(true, nullptr);
    for (QAction* action : chosen->actions())
        EXPECT_TRUE(action->isEnabled());
    const QUuid second = rows.presetSummaries()[1].id;
    setOutput(framed(99));
    rows.presetName().setText(QStringLiteral("Replaced"));
    rows.replaceOutputPreset();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return rows.presetSummaries().size() == 3 && rows.presetSummaries()[1].title == "Replaced";
    }));
    EXPECT_EQ(rows.presetSummaries()[1].id, second);
    EXPECT_EQ(rows.presetSummaries()[1].style, framed(99));

    rows.presetMenu()->setCurrentIndex(1);
    rows.deleteOutputPreset();
    ASSERT_TRUE(listed(rows, 2));
    EXPECT_EQ(rows.presetSummaries()[0].id, second);
}

} // namespace
} // namespace vistrel::testing
