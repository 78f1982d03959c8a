#include "VistrelKit/Library/LocalSearchIndex.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/LibraryFiles.h"
#include "VistrelKit/Library/SearchTextFolding.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <sys/stat.h>

namespace vistrel {

namespace {

constexpr const char* connectionSettings = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                           "PRAGMA cache_size=-8192; PRAGMA busy_timeout=2000;";
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS search_meta(name TEXT PRIMARY KEY,value TEXT NOT NULL); "
    "CREATE TABLE IF NOT EXISTS entries(generation TEXT NOT NULL,id TEXT NOT NULL,kind TEXT "
    "NOT NULL,title TEXT NOT NULL,tags TEXT NOT NULL,body TEXT NOT NULL,created REAL NOT "
    "NULL,modified REAL NOT NULL,PRIMARY KEY(generation,kind,id)); CREATE INDEX IF NOT EXISTS "
    "entries_order ON entries(generation,modified DESC); PRAGMA user_version=1;";
constexpr int progressSteps = 1'000;

// One prepared statement, finalised on every way out.
class Statement {
public:
    Statement(sqlite3* database, const QByteArray& sql) {
        if (database)
            m_result = sqlite3_prepare_v2(database, sql.constData(), int(sql.size()), &m_statement,
                                          nullptr);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    bool isPrepared() const { return m_result == SQLITE_OK && m_statement; }
    sqlite3_stmt* get() const { return m_statement; }

    bool bind(int index, const QString& text) const {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool bind(int index, double value) const {
        return sqlite3_bind_double(m_statement, index, value) == SQLITE_OK;
    }
    int step() const { return sqlite3_step(m_statement); }

    QString text(int column) const {
        const auto* bytes = sqlite3_column_text(m_statement, column);
        if (!bytes)
            return {};
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes),
                                 sqlite3_column_bytes(m_statement, column));
    }
    bool isNull(int column) const {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_result = SQLITE_ERROR;
};

std::string messageOf(sqlite3* database) {
    return database ? sqlite3_errmsg(database) : "no database";
}

double secondsSince1970(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

// ISO 8601 in UTC, as "2024-05-01T09:30:00Z".
QString recordDate(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODate);
}

bool isFinite(const QDateTime& date) {
    return date.isValid();
}

qsizetype utf8Length(const QString& text) {
    return text.toUtf8().size();
}

QString escapedPattern(QString text) {
    text.replace(QLatin1Char('!'), QStringLiteral("!!"));
    text.replace(QLatin1Char('%'), QStringLiteral("!%"));
    text.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

std::optional<double> dayStart(QStringView text) {
    if (text.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(text.toString(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return secondsSince1970(QDateTime(date, QTime(0, 0), Qt::UTC));
}

// A search's cancellation reaches SQLite through the progress handler.
int interruptWhenCancelled(void*) {
    return isCancelled() ? 1 : 0;
}

} // namespace

void LocalSearchIndex::keepSideFiles(sqlite3* database, bool keep) {
    int persist = keep ? 1 : 0;
    sqlite3_file_control(database, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

Result<std::shared_ptr<LocalSearchIndex>, LocalSearchOpenError>
LocalSearchIndex::make(const QString& path) {
    if (auto created = LibraryFiles::createPrivateFolder(QFileInfo(path).absolutePath()); !created)
        return failure(created.error());
    // lstat, not an existence test that follows links: a link to nothing would let SQLite
    // create a file wherever it points, and a named pipe would hang the open. The index and
    // its side files are each a regular file or nothing.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(suffix);
        struct stat status {};
        if (::lstat(QFile::encodeName(file).constData(), &status) == 0) {
            if (!S_ISREG(status.st_mode))
                return failure(LocalSearchFailure::invalid());
        } else if (errno != ENOENT) {
            return failure(FileError{FileFailure::cannotOpen, file, errno});
        }
    }

    sqlite3* database = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &database,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                           SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW,
                                       nullptr);
    if (opened != SQLITE_OK || !database) {
        sqlite3_close_v2(database);
        return failure(LocalSearchFailure::database("open"));
    }
    keepSideFiles(database, true);
    const auto refused = [database](LocalSearchFailure failure) {
        sqlite3_close_v2(database);
        return vistrel::failure(LocalSearchOpenError(std::move(failure)));
    };

    {
        const Statement version(database, "PRAGMA user_version");
        if (!version.isPrepared() || version.step() != SQLITE_ROW)
            return refused(LocalSearchFailure::database("schema"));
        if (std::uint32_t(sqlite3_column_int64(version.get(), 0)) >= 2)
            return refused(LocalSearchFailure::unsupportedVersion());
    }
    for (const char* batch : {connectionSettings, schema})
        if (sqlite3_exec(database, batch, nullptr, nullptr, nullptr) != SQLITE_OK)
            return refused(LocalSearchFailure::database(messageOf(database)));

    keepSideFiles(database, false);
    QString active;
    {
        const Statement published(database, "SELECT value FROM search_meta WHERE name='active'");
        if (!published.isPrepared())
            return refused(LocalSearchFailure::database("metadata"));
        if (published.step() == SQLITE_ROW && !published.isNull(0))
            active = published.text(0);
    }
    return std::make_shared<LocalSearchIndex>(Token{}, database, std::move(active));
}

LocalSearchIndex::LocalSearchIndex(Token, sqlite3* database, QString active)
    : m_database(database)
    , m_active(std::move(active)) {
}

LocalSearchIndex::~LocalSearchIndex() {
    sqlite3_close_v2(m_database);
}

LocalSearchIndex::SearchResult<void> LocalSearchIndex::execute(const char* sql) const {
    if (sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(LocalSearchFailure::database(messageOf(m_database)));
    return {};
}

Task<LocalSearchIndex::SearchResult<LocalSearchIndex::Snapshot>> LocalSearchIndex::beginSnapshot() {
    co_await resumeOn(m_executor);
    checkCancellation();
    if (!m_database)
        co_return failure(LocalSearchFailure::invalid());
    if (m_pending) {
        if (auto rolledBack = execute("ROLLBACK"); !rolledBack)
            co_return failure(rolledBack.error());
        m_pending.reset();
    }
    if (auto begun = execute("BEGIN IMMEDIATE"); !begun)
        co_return failure(begun.error());
    m_pending = Snapshot{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()};
    co_return *m_pending;
}

Task<LocalSearchIndex::SearchResult<void>> LocalSearchIndex::append(LibrarySearchRecord record,
                                                                    Snapshot snapshot) {
    co_await resumeOn(m_executor);
    checkCancellation();
    if (m_pending != snapshot)
        co_return failure(LocalSearchFailure::staleSnapshot());
    bool withinLimits = utf8Length(record.title) <= maximumTitleBytes &&
                        utf8Length(record.body) <= maximumBodyBytes &&
                        record.tags.size() <= maximumTags && isFinite(record.modifiedAt) &&
                        isFinite(record.createdAt);
    for (const QString& tag : record.tags)
        withinLimits = withinLimits && utf8Length(tag) <= maximumTagBytes;
    if (!withinLimits)
        co_return failure(LocalSearchFailure::invalid());

    const Statement insert(m_database,
                           "INSERT OR REPLACE INTO entries(generation,id,kind,title,tags,body,"
                           "created,modified) VALUES(?,?,?,?,?,?,?,?)");
    if (!insert.isPrepared())
        co_return failure(LocalSearchFailure::database("prepare"));
    const QString title = record.title + QLatin1Char(' ') + recordDate(record.createdAt) +
                          QLatin1Char(' ') + recordDate(record.modifiedAt);
    const bool bound = insert.bind(1, snapshot.value) &&
                       insert.bind(2, record.id.toString(QUuid::WithoutBraces).toUpper()) &&
                       insert.bind(3, rawValue(record.kind)) &&
                       insert.bind(4, foldedSearchText(title)) &&
                       insert.bind(5, foldedSearchText(record.tags.join(QLatin1Char('\n')))) &&
                       insert.bind(6, foldedSearchText(record.body));
    if (!bound)
        co_return failure(LocalSearchFailure::database("bind"));
    insert.bind(7, secondsSince1970(record.createdAt));
    insert.bind(8, secondsSince1970(record.modifiedAt));
    if (insert.step() != SQLITE_DONE)
        co_return failure(LocalSearchFailure::database("insert"));
    co_return {};
}

Task<LocalSearchIndex::SearchResult<void>> LocalSearchIndex::finishSnapshot(Snapshot snapshot) {
    co_await resumeOn(m_executor);
    checkCancellation();
    if (m_pending != snapshot || !m_database)
        co_return failure(LocalSearchFailure::staleSnapshot());
    const auto published = [&]() -> SearchResult<void> {
        const Statement publish(
            m_database, "INSERT OR REPLACE INTO search_meta(name,value) VALUES('active',?)");
        if (!publish.isPrepared())
            return failure(LocalSearchFailure::database("prepare"));
        if (!publish.bind(1, snapshot.value))
            return failure(LocalSearchFailure::database("bind"));
        if (publish.step() != SQLITE_DONE)
            return failure(LocalSearchFailure::database("publish"));
        return execute("COMMIT");
    }();
    m_pending.reset();
    if (!published) {
        (void)execute("ROLLBACK");
        co_return published;
    }
    m_active = snapshot.value;
    // Rows left behind go with the next successful finish.
    const Statement drop(m_database, "DELETE FROM entries WHERE generation<>?");
    if (drop.isPrepared() && drop.bind(1, m_active))
        drop.step();
    co_return {};
}

Task<void> LocalSearchIndex::abandon(Snapshot snapshot) {
    co_await resumeOn(m_executor);
    if (m_pending != snapshot || !m_database)
        co_return;
    (void)execute("ROLLBACK");
    m_pending.reset();
}

Task<QString> LocalSearchIndex::activeGeneration() {
    co_await resumeOn(m_executor);
    co_return m_active;
}

Task<LocalSearchIndex::SearchResult<std::vector<LibrarySearchHit>>>
LocalSearchIndex::search(QString query, int limit) {
    co_await resumeOn(m_executor);
    co_return searchNow(query, limit);
}

LocalSearchIndex::SearchResult<std::vector<LibrarySearchHit>>
LocalSearchIndex::searchNow(const QString& query, int limit) {
    checkCancellation();
    if (utf8Length(query) > maximumQueryBytes || limit < 1 || limit > maximumLimit)
        return failure(LocalSearchFailure::invalid());
    const QString folded = foldedSearchText(query);
    QStringList tokens;
    QString token;
    for (const char32_t codePoint : folded.toUcs4()) {
        if (QChar::isSpace(codePoint)) {
            if (!token.isEmpty())
                tokens.append(std::exchange(token, {}));
        } else {
            token.append(QString::fromUcs4(&codePoint, 1));
        }
    }
    if (!token.isEmpty())
        tokens.append(token);
    if (tokens.size() > maximumQueryTokens)
        return failure(LocalSearchFailure::invalid());

    using Value = std::variant<QString, double>;
    QByteArray sql = "SELECT id,kind FROM entries WHERE generation=?";
    std::vector<Value> values{m_active};
    for (const QString& word : tokens) {
        if (word == u"type:image" || word == u"type:clip") {
            sql += " AND kind=?";
            values.emplace_back(word.mid(5));
        } else if (const auto after = word.startsWith(u"after:")
                                          ? dayStart(QStringView(word).mid(6))
                                          : std::nullopt) {
            sql += " AND modified>=?";
            values.emplace_back(*after);
        } else if (const auto before = word.startsWith(u"before:")
                                           ? dayStart(QStringView(word).mid(7))
                                           : std::nullopt) {
            sql += " AND modified<?";
            values.emplace_back(*before);
        } else if (word.startsWith(u"tag:")) {
            sql += " AND tags LIKE ? ESCAPE '!'";
            values.emplace_back(escapedPattern(word.mid(4)));
        } else {
            sql += " AND (title LIKE ? ESCAPE '!' OR tags LIKE ? ESCAPE '!' OR body LIKE ? "
                   "ESCAPE '!')";
            const QString pattern = escapedPattern(word);
            values.insert(values.end(), 3, pattern);
        }
    }
    sql += " ORDER BY modified DESC,id LIMIT " + QByteArray::number(limit);
    if (!m_database)
        return failure(LocalSearchFailure::invalid());

    sqlite3_progress_handler(m_database, progressSteps, interruptWhenCancelled, nullptr);
    const auto removeHandler =
        qScopeGuard([this] { sqlite3_progress_handler(m_database, 0, nullptr, nullptr); });
    const Statement statement(m_database, sql);
    if (!statement.isPrepared())
        return failure(LocalSearchFailure::database("prepare"));
    for (std::size_t index = 0; index < values.size(); ++index) {
        const int parameter = int(index) + 1;
        const bool bound = std::visit(
            [&](const auto& value) { return statement.bind(parameter, value); }, values[index]);
        if (!bound)
            return failure(LocalSearchFailure::database("bind"));
    }
    checkCancellation();

    std::vector<LibrarySearchHit> hits;
    int stepped = SQLITE_ROW;
    while ((stepped = statement.step()) == SQLITE_ROW) {
        const std::optional<QUuid> id =
            statement.isNull(0) ? std::nullopt : decodeUuid(statement.text(0).toStdString());
        const auto kind = statement.isNull(1) ? std::nullopt : libraryMediaKind(statement.text(1));
        if (!id || !kind)
            return failure(LocalSearchFailure::database("query"));
        hits.push_back({*id, *kind});
        checkCancellation();
    }
    if (stepped == SQLITE_INTERRUPT)
        throw CancellationError();
    if (stepped != SQLITE_DONE)
        return failure(LocalSearchFailure::database("query"));
    return hits;
}

} // namespace vistrel
