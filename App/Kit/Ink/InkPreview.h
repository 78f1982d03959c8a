#pragma once

#include "VistrelKit/Values/InkColor.h"

#include <QWidget>

namespace vistrel {

// The picker's colour preview: the working ink in a rounded square.
class InkPreview final : public QWidget {
    Q_OBJECT

public:
    explicit InkPreview(QWidget* parent = nullptr);

    InkColor ink() const { return m_ink; }
    void setInk(const InkColor& ink);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InkColor m_ink = InkColor::black;
};

} // namespace vistrel
