#pragma once

#include <QLineEdit>

namespace vistrel {

// A trim field: seconds typed in the user's locale. It knows while an input method composes
// in it, so that nothing commits half a composition.
class ClipSecondsField : public QLineEdit {
    Q_OBJECT

public:
    explicit ClipSecondsField(const QString& label, QWidget* parent = nullptr);

    bool isComposing() const { return m_composing; }
    void setSeconds(double seconds);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool m_composing = false;
};

} // namespace vistrel
