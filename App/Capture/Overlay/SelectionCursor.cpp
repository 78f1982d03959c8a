#include "App/Capture/Overlay/SelectionCursor.h"

namespace vistrel {

QCursor SelectionCursor::native() const {
    switch (kind) {
    case Kind::resize: {
        // Handles in view order (y upward): corners 0 and 4 run bottom-left to top-right,
        // which on screen is the "/" diagonal.
        static const Qt::CursorShape shapes[] = {
            Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
            Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor};
        return QCursor(shapes[((handle % 8) + 8) % 8]);
    }
    case Kind::arrow:
        return QCursor(Qt::ArrowCursor);
    case Kind::crosshair:
        return QCursor(Qt::CrossCursor);
    case Kind::openHand:
        return QCursor(Qt::OpenHandCursor);
    case Kind::closedHand:
        return QCursor(Qt::ClosedHandCursor);
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace vistrel
