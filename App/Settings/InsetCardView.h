#pragma once

#include <QWidget>

namespace vistrel {

// The rounded card behind the groups of the settings windows and small notices.
class InsetCardView final : public QWidget {
    Q_OBJECT

public:
    explicit InsetCardView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vistrel
