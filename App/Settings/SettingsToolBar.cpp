#include "App/Settings/SettingsToolBar.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "App/Settings/SettingsTab.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vistrel {

namespace {

constexpr int symbolSize = 20;

class SettingsTabItem final : public QAbstractButton {
public:
    explicit SettingsTabItem(SettingsTab tab)
        : m_symbol(SymbolImage::named(SettingsTabs::symbol(tab))) {
        setText(SettingsTabs::label(tab));
        setObjectName(SettingsTabs::identifier(tab));
        setAccessibleName(text());
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::TabFocus);
        setFont(ChromeFont::interface(11));
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override {
        const int labelWidth = fontMetrics().horizontalAdvance(text());
        return {std::max(64, labelWidth + 20), SettingsToolBar::height - 10};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = Chrome::text().resolved(this);
        if (isChecked() || underMouse()) {
            QColor fill = primary;
            fill.setAlphaF(isChecked() ? 0.09 : 0.05);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 7, 7);
            painter.fillPath(shape, fill);
        }
        const QColor tint = isChecked() ? primary : Chrome::secondary().resolved(this);
        if (m_symbol) {
            const QRectF box((width() - symbolSize) / 2.0, 6, symbolSize, symbolSize);
            m_symbol->paint(painter, box, tint);
        }
        painter.setPen(tint);
        painter.setFont(font());
        painter.drawText(QRect(0, 6 + symbolSize + 2, width(), fontMetrics().height()),
                         Qt::AlignHCenter | Qt::AlignTop, text());
        // Only a focus the keyboard moved here is drawn, not the window's first focus.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setPen(QPen(Chrome::linearIndigo().resolved(this), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
        }
    }

private:
    std::optional<Glyph> m_symbol;
};

} // namespace

SettingsToolBar::SettingsToolBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settings.tabs"));
    setFixedHeight(height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 6);
    layout->setSpacing(2);
    layout->addStretch(1);
    for (const SettingsTab tab : SettingsTabs::all) {
        auto* item = new SettingsTabItem(tab);
        const int index = SettingsTabs::index(tab);
        connect(item, &QAbstractButton::clicked, this, [this, index] { emit itemChosen(index); });
        layout->addWidget(item);
        m_items.push_back(item);
    }
    layout->addStretch(1);
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this, [this] {
        for (QAbstractButton* item : m_items)
            item->update();
        update();
    });
}

void SettingsToolBar::selectItem(const QString& identifier) {
    if (QAbstractButton* chosen = item(identifier))
        chosen->setChecked(true);
}

QString SettingsToolBar::selectedItem() const {
    for (QAbstractButton* candidate : m_items) {
        if (candidate->isChecked())
            return candidate->objectName();
    }
    return {};
}

QAbstractButton* SettingsToolBar::item(const QString& identifier) const {
    for (QAbstractButton* candidate : m_items) {
        if (candidate->objectName() == identifier)
            return candidate;
    }
    return nullptr;
}

void SettingsToolBar::paintEvent(QPaintEvent*) {
    // A hairline between the bar and the tab below it.
    QPainter painter(this);
    painter.fillRect(QRectF(0, height - 1, width(), 1), Chrome::stroke().resolved(this));
}

} // namespace vistrel
