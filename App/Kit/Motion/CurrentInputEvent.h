#pragma once

#include <QEvent>
#include <QObject>

namespace vistrel {

// The input event the application is handling now, which a reveal or a press consults to tell
// a pointer's action from a key's or the program's own. Qt has no such notion: an event filter
// on the application records each input event as it arrives and forgets it once the event
// loop turns again.
class CurrentInputEvent final : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application the first time it is asked for.
    static CurrentInputEvent& shared();

    // QEvent::None when no input event is being handled.
    QEvent::Type type() const { return m_type; }
    // A left-button press, release or drag.
    bool isPointerEvent() const { return m_leftButtonEvent; }

    // Makes `type` current until the scope ends; for code driven by hand, such as tests.
    class Scope {
    public:
        explicit Scope(QEvent::Type type, bool leftButton = true);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QEvent::Type m_previousType;
        bool m_previousLeftButton;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CurrentInputEvent();
    void record(QEvent::Type type, bool leftButton);

    QEvent::Type m_type = QEvent::None;
    bool m_leftButtonEvent = false;
    bool m_clearPending = false;
};

} // namespace vistrel
