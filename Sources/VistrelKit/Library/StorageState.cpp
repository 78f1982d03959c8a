#include "VistrelKit/Library/StorageState.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QLocale>
#include <QStringList>

namespace vistrel {

namespace {

// Decimal units, as file managers count file sizes ("1.1 GB").
QString byteCount(std::int64_t bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString reportMessage(const StorageReport& report) {
    QStringList lines{L10n::storageUsage(byteCount(report.bytes), byteCount(report.limit))};
    if (report.failedMoves >= 1)
        lines.append(L10n::storageMoveFailures(report.failedMoves));
    if (report.protectedItemsExceedLimit())
        lines.append(L10n::storageProtectedOverLimit(byteCount(report.protectedBytes)));
    else if (report.overLimit())
        lines.append(L10n::storageOverLimit());
    else if (report.movedToTrash + report.movedToFinderTrash >= 1)
        lines.append(L10n::storageMoved(report.movedToTrash, report.movedToFinderTrash));
    return lines.join(u'\n');
}

} // namespace

StorageState StorageState::ready(StorageReport report) {
    StorageState state;
    state.m_kind = Kind::ready;
    state.m_report = report;
    return state;
}

StorageState StorageState::failed(QString message) {
    StorageState state;
    state.m_kind = Kind::failed;
    state.m_failure = std::move(message);
    return state;
}

bool StorageState::needsAttention() const {
    return m_kind == Kind::failed || (m_report && m_report->needsAttention());
}

QString StorageState::message() const {
    switch (m_kind) {
    case Kind::unknown:
        return L10n::storageChecking();
    case Kind::failed:
        // The text ends where the message begins: no separator of ours.
        return L10n::storageFailure() + m_failure;
    case Kind::ready:
        break;
    }
    return reportMessage(*m_report);
}

} // namespace vistrel
