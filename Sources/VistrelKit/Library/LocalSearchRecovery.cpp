// Opening the search index over a damaged file, and closing it for a rebuild.

#include "VistrelKit/Library/LocalSearchIndex.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Library/LibraryFiles.h"

#include <QFile>
#include <QScopeGuard>
#include <QUuid>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace vistrel {

namespace {

const char* const sideFileSuffixes[] = {"", "-wal", "-shm", "-journal"};

bool isDamage(int result) {
    return result == SQLITE_CORRUPT || result == SQLITE_NOTADB;
}

} // namespace

bool LocalSearchIndex::isCorrupt(const QString& path) {
    sqlite3* database = nullptr;
    const int opened = sqlite3_open_v2(
        QFile::encodeName(path).constData(), &database,
        SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    const auto closed = qScopeGuard([&database] { sqlite3_close_v2(database); });
    if (!database)
        return false;
    keepSideFiles(database, true);
    if (opened != SQLITE_OK)
        return isDamage(opened);
    sqlite3_stmt* statement = nullptr;
    const int prepared =
        sqlite3_prepare_v2(database, "PRAGMA quick_check", -1, &statement, nullptr);
    const auto finalised = qScopeGuard([&statement] { sqlite3_finalize(statement); });
    if (prepared != SQLITE_OK || !statement)
        return isDamage(prepared);
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_ROW) {
        const auto* verdict = sqlite3_column_text(statement, 0);
        return verdict && std::string_view(reinterpret_cast<const char*>(verdict)) != "ok";
    }
    return isDamage(stepped);
}

Result<std::shared_ptr<LocalSearchIndex>, LocalSearchOpenError>
LocalSearchIndex::recovering(const QString& path) {
    auto opened = make(path);
    if (opened)
        return opened;
    const auto* failed = std::get_if<LocalSearchFailure>(&opened.error());
    if (!failed || failed->kind != LocalSearchFailure::Kind::database)
        return opened;
    if (!isCorrupt(path))
        return failure(LocalSearchFailure::database("open"));

    const QString quarantine = path + QStringLiteral(".corrupt-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    std::vector<std::pair<QString, QString>> moved;
    for (const char* suffix : sideFileSuffixes) {
        const QString source = path + QLatin1String(suffix);
        if (!LibraryFiles::isOccupied(source))
            continue;
        const QString target = quarantine + QLatin1String(suffix);
        if (auto move = FileIO::moveWithoutReplacing(source, target); !move) {
            for (auto undo = moved.rbegin(); undo != moved.rend(); ++undo)
                if (!LibraryFiles::isOccupied(undo->first))
                    (void)FileIO::moveWithoutReplacing(undo->second, undo->first);
            return failure(move.error());
        }
        moved.emplace_back(source, target);
    }
    return make(path);
}

Task<void> LocalSearchIndex::closeForRebuild() {
    co_await resumeOn(m_executor);
    if (m_database) {
        if (m_pending)
            (void)execute("ROLLBACK");
        sqlite3_progress_handler(m_database, 0, nullptr, nullptr);
        sqlite3_close_v2(m_database);
    }
    m_database = nullptr;
    m_pending.reset();
    m_active.clear();
}

} // namespace vistrel
