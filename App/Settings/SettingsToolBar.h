#pragma once

#include <QWidget>

#include <vector>

class QAbstractButton;

namespace vistrel {

// The settings window's bar of tabs: one item per tab, a symbol over its label, the shown one
// highlighted. Choosing an item says which; the window decides what to show.
class SettingsToolBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 58;

    explicit SettingsToolBar(QWidget* parent = nullptr);

    // Highlights the item of that identifier ("settings." and the tab's raw value).
    void selectItem(const QString& identifier);
    QString selectedItem() const;
    QAbstractButton* item(const QString& identifier) const;

signals:
    // The index of the item in the tab order.
    void itemChosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> m_items;
};

} // namespace vistrel
