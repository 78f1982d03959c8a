#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/PreferencesUI.h"

#include "KitFixture.h"

#include <QCoreApplication>
#include <QLayout>

#include <memory>

namespace vistrel {
namespace {

using PreferencesUITest = KitTest;

// Lays the view out, shown, at a width and at the height it asks for there.
void layOut(QWidget& view, int width) {
    view.show();
    for (int pass = 0; pass < 2; ++pass) {
        const int height =
            view.hasHeightForWidth() ? view.heightForWidth(width) : view.sizeHint().height();
        view.resize(width, std::max(height, view.minimumSizeHint().height()));
        QCoreApplication::processEvents();
    }
}

QList<ChromeLabel*> labelsOf(QWidget& row) {
    return row.findChildren<ChromeLabel*>();
}

TEST_F(PreferencesUITest, EveryItemOfAColumnSpansIt) {
    auto* button = new ChromeTextButton(QStringLiteral("Short"));
    auto* label = new ChromeLabel(QStringLiteral("A line"), 13, QFont::Normal, Chrome::text());
    std::unique_ptr<QWidget> column(PreferencesUI::column({button, label}, 6));
    layOut(*column, 320);
    EXPECT_EQ(button->width(), 320);
    EXPECT_EQ(label->width(), 320);
    EXPECT_EQ(label->y() - (button->y() + button->height()), 6);
}

TEST_F(PreferencesUITest, ARowIsAtLeast48HighWithItsPartsCentred) {
    auto* control = new ChromeTextButton(QStringLiteral("Choose"));
    std::unique_ptr<QWidget> row(PreferencesUI::row(QStringLiteral("Title"), control));
    layOut(*row, 400);
    EXPECT_EQ(row->height(), PreferencesUI::rowMinimumHeight);
    EXPECT_EQ(labelsOf(*row).size(), 1);
    const ChromeLabel* title = labelsOf(*row).front();
    const int titleCentre = title->mapTo(row.get(), title->rect().center()).y();
    EXPECT_NEAR(titleCentre, row->height() / 2, 2);
    EXPECT_NEAR(control->geometry().center().y(), row->height() / 2, 2);
    EXPECT_EQ(control->geometry().right(), row->width() - 1);
}

TEST_F(PreferencesUITest, AnEmptySubtitleStillMakesItsLabel) {
    std::unique_ptr<QWidget> row(PreferencesUI::row(
        QStringLiteral("Title"), new ChromeTextButton(QStringLiteral("Go")), QString()));
    const QList<ChromeLabel*> labels = labelsOf(*row);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_TRUE(labels[1]->text().isEmpty());
    EXPECT_EQ(labels[1]->color().name(), Chrome::secondary().name());
}

// The control keeps its width and stays inside the row; the title wraps onto more lines.
TEST_F(PreferencesUITest, ALongTitleWrapsWithoutPushingTheControlOut) {
    auto* control = new ChromeTextButton(QStringLiteral("Choose Folder"));
    const int controlWidth = control->sizeHint().width();
    QString title;
    for (int word = 0; word < 40; ++word)
        title += QStringLiteral("preference ");
    std::unique_ptr<QWidget> row(PreferencesUI::row(title, control, QStringLiteral("More")));
    layOut(*row, 360);
    EXPECT_EQ(control->width(), controlWidth);
    EXPECT_LE(control->geometry().right(), row->width() - 1);
    const ChromeLabel* titleLabel = labelsOf(*row).front();
    EXPECT_LE(titleLabel->mapTo(row.get(), QPoint(titleLabel->width(), 0)).x(), control->x());
    const int oneLine = QFontMetrics(titleLabel->font()).height();
    EXPECT_GT(titleLabel->height(), 3 * oneLine);
    EXPECT_GT(row->height(), PreferencesUI::rowMinimumHeight);
}

// Inset by the padding, and drawn even with nothing in it: the surface, then the outline.
TEST_F(PreferencesUITest, AnEmptyCardDrawsItsSurfaceAndOutline) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(int(appearance));
        ChromeEnvironment::shared().setAppearance(appearance);
        std::unique_ptr<QWidget> card(PreferencesUI::card({}, 12));
        card->resize(120, 60);
        card->layout()->activate();
        QWidget* column = card->findChild<QWidget*>();
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->geometry(), QRect(12, 12, 96, 36));
        QImage picture(card->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        card->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor inside = picture.pixelColor(60, 30);
        EXPECT_EQ(inside.rgb(), Chrome::surface().resolved(appearance).rgb());
        // The half-point outline: on the top edge, between the rounded corners, a pixel that is
        // neither the surface nor empty.
        const QColor edge = picture.pixelColor(60, 0);
        EXPECT_GT(edge.alpha(), 0);
        EXPECT_NE(edge.rgba(), inside.rgba());
    }
}

} // namespace
} // namespace vistrel
