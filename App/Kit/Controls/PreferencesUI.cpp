#include "App/Kit/Controls/PreferencesUI.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vistrel::PreferencesUI {

namespace {

// Draws the card: a rounded surface with a hairline outline lying wholly inside the view.
class InsetCardView : public QWidget {
public:
    InsetCardView() {
        QObject::connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
                         [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, Chrome::surface().resolved(this));
        painter.strokePath(shape, QPen(Chrome::stroke().resolved(this), 0.5));
    }
};

} // namespace

QWidget* column(const QList<QWidget*>& views, int spacing) {
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* view : views) {
        // Every item spans the column, whatever its own size.
        QSizePolicy policy = view->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        view->setSizePolicy(policy);
        view->setMinimumWidth(0);
        layout->addWidget(view);
    }
    return stack;
}

QWidget* card(const QList<QWidget*>& views, int padding) {
    auto* card = new InsetCardView;
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addWidget(column(views, 0));
    return card;
}

QWidget* row(const QString& title, QWidget* control, const std::optional<QString>& subtitle) {
    QList<QWidget*> texts{new ChromeLabel(title, 13, QFont::Normal, Chrome::text())};
    if (subtitle)
        texts.append(new ChromeLabel(*subtitle, 11, QFont::Normal, Chrome::secondary()));
    QWidget* textBlock = column(texts, 3);
    textBlock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* row = new QWidget;
    row->setMinimumHeight(rowMinimumHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(textBlock, 1, Qt::AlignVCenter);
    layout->addWidget(new QWidget, 0);
    QSizePolicy keepsWidth = control->sizePolicy();
    keepsWidth.setHorizontalPolicy(QSizePolicy::Fixed);
    control->setSizePolicy(keepsWidth);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

} // namespace vistrel::PreferencesUI
