#include "VistrelKit/Localisation/L10n.h"

#include "VistrelKit/Localisation/PlaceholderFormatter.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace vistrel {
namespace {

// What a formatted text should read with these value texts, in the active language.
QString expectedText(L10n::Key key, const QStringList& values) {
    return PlaceholderFormatter::format(L10n::templateText(key), values);
}

TEST(L10n, CoreBundleIsFoundBesideTheExecutable) {
    const QUrl url = L10n::resourceBundleURL();

    ASSERT_TRUE(url.isLocalFile());
    const QFileInfo bundle(url.toLocalFile());
    EXPECT_TRUE(bundle.isDir());
    EXPECT_EQ(bundle.fileName(), "VistrelKit_VistrelKit.bundle");
    EXPECT_TRUE(QStringList({"en", "ko"}).contains(L10n::language()));
}

TEST(L10n, StaticTextIsOneValueForEveryReaderAndThread) {
    std::vector<const QString*> seen(8);
    std::vector<std::thread> readers;
    for (auto& text : seen)
        readers.emplace_back([&text] { text = &L10n::copyAndClose(); });
    for (auto& reader : readers)
        reader.join();

    for (const QString* text : seen)
        EXPECT_EQ(text, &L10n::copyAndClose());
    EXPECT_EQ(L10n::copyAndClose(), L10n::templateText(L10n::Key::copyAndClose));
    EXPECT_NE(L10n::copyAndClose(), "copyAndClose");
}

TEST(L10n, ValuesAreWrittenAsPlainText) {
    const auto expectValue = [](const auto& value, const QString& text) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(L10n::applyColorHelp(value), expectedText(L10n::Key::applyColorHelp, {text}));
    };
    expectValue(1234567, "1234567");
    expectValue(-42, "-42");
    expectValue(std::numeric_limits<qint64>::min(), "-9223372036854775808");
    expectValue(std::numeric_limits<std::uint64_t>::max(), "18446744073709551615");
    expectValue(std::size_t(0), "0");
    expectValue(1.5, "1.5");
    expectValue(QString("#FF3B30"), "#FF3B30");
    expectValue(std::string("하늘색"), "하늘색");
    expectValue("literal", "literal");
    expectValue(QStringView(u"view"), "view");
    expectValue(QString("has %@ and 100% and %1$@ and %%"), "has %@ and 100% and %1$@ and %%");
}

TEST(L10n, FormattedTextFillsEveryValueInOrder) {
    const QStringList values{"2", "5", "Arrow", "10", "20", "300", "400", "Press Enter"};

    EXPECT_EQ(L10n::selectedAnnotation(2, 5, QString("Arrow"), 10, 20, 300, 400, "Press Enter"),
              expectedText(L10n::Key::selectedAnnotation, values));

    const QString english = PlaceholderFormatter::format(
        L10n::templateText(L10n::Key::selectedAnnotation, "en"), values);
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = english.indexOf(value, from);
        EXPECT_GE(at, from) << value.toStdString() << " in " << english.toStdString();
        from = at + value.size();
    }
}

TEST(L10n, RenderWithWrongNumberOfValuesShowsTheKeyName) {
    EXPECT_EQ(L10n::render(L10n::Key::captureReady, {"1"}), "captureReady");
    EXPECT_EQ(L10n::render(L10n::Key::cancel, {"1"}), "cancel");
    EXPECT_EQ(L10n::render(L10n::Key::cancel, {}), L10n::cancel());
}

TEST(L10n, TemplateTextIsTheUnformattedTableText) {
    EXPECT_EQ(L10n::templateText(L10n::Key::captureReady),
              L10n::templateText(L10n::Key::captureReady, L10n::language()));
    EXPECT_EQ(
        PlaceholderFormatter::placeholderIndices(L10n::templateText(L10n::Key::captureReady, "ko")),
        std::vector<qsizetype>({0, 1}));

    const QString korean = L10n::templateText(L10n::Key::cancel, "ko");
    EXPECT_NE(korean, L10n::templateText(L10n::Key::cancel, "en"));
    EXPECT_TRUE(std::any_of(korean.begin(), korean.end(),
                            [](QChar c) { return c >= u'\uAC00' && c <= u'\uD7A3'; }));
    EXPECT_EQ(L10n::templateText(L10n::Key::cancel, "fr"),
              L10n::templateText(L10n::Key::cancel, "en"));
}

} // namespace
} // namespace vistrel
