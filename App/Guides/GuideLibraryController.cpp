#include "App/Guides/GuideLibraryController.h"

#include "App/Guides/GuideWindow.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeTableRow.h"
#include "App/Kit/Controls/ChromeTextButton.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <dirent.h>

namespace vistrel {

namespace {

constexpr QSize windowSize{580, 420};
constexpr QSize minimumWindowSize{480, 360};
constexpr int rowHeight = 54;
const QString separator = QStringLiteral(" · ");

// The folder's names in the order the file system lists them, without the hidden ones.
QStringList visibleNames(const QString& root) {
    DIR* folder = ::opendir(QFile::encodeName(root).constData());
    if (!folder)
        throw std::runtime_error(std::strerror(errno));
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(QLatin1Char('.')))
            names.append(name);
    }
    const int failure = errno;
    ::closedir(folder);
    if (failure != 0)
        throw std::runtime_error(std::strerror(failure));
    return names;
}

QDateTime sortDate(const GuideLibraryEntry& entry) {
    return entry.summary ? entry.summary->modifiedAt : QDateTime();
}

// Newer first; an entry without a date is older than every dated one.
bool isNewer(const GuideLibraryEntry& a, const GuideLibraryEntry& b) {
    const QDateTime left = sortDate(a);
    const QDateTime right = sortDate(b);
    if (!left.isValid() || !right.isValid())
        return left.isValid() && !right.isValid();
    return left > right;
}

// Titles and file names come from files anyone may have written: never read as markup.
QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QWidget* rowView(const GuideLibraryEntry& entry) {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(14, 6, 10, 6);
    layout->setSpacing(4);
    if (!entry.summary) {
        auto* failure = plainLabel(QFileInfo(entry.path).fileName() + separator + entry.error);
        failure->setObjectName(QStringLiteral("guideLibraryFailure"));
        failure->setWordWrap(true);
        // The kit's palette follows the appearance; the reason stays red in both.
        failure->setStyleSheet(QStringLiteral("color: #d93025;"));
        layout->addWidget(failure);
    } else {
        const GuidePackage::Summary& summary = *entry.summary;
        auto* title = plainLabel(summary.title);
        QFont medium = title->font();
        medium.setPointSizeF(13);
        medium.setWeight(QFont::Medium);
        title->setFont(medium);
        const QString date =
            QLocale().toString(summary.modifiedAt.toLocalTime(), QLocale::ShortFormat);
        auto* detail = plainLabel(QString::number(summary.stepCount) + separator + date +
                                  separator + L10n::uiGuideDrafts());
        QFont small = detail->font();
        small.setPointSizeF(11);
        detail->setFont(small);
        detail->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(title);
        layout->addWidget(detail);
    }
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

std::vector<GuideLibraryEntry> GuideLibraryController::listPackages(const QString& root) {
    if (!QFileInfo::exists(root))
        return {};
    std::vector<GuideLibraryEntry> entries;
    for (const QString& name : visibleNames(root)) {
        if (QFileInfo(name).suffix() != GuidePackage::fileExtension)
            continue;
        if (qsizetype(entries.size()) == maximumPackages)
            break;
        checkCancellation();
        const QString path = QDir(root).filePath(name);
        auto summary = GuidePackage::summary(QUrl::fromLocalFile(path));
        if (summary)
            entries.push_back({path, std::move(summary).value(), {}});
        else
            entries.push_back({path, std::nullopt, errorDescription(summary.error())});
    }
    std::stable_sort(entries.begin(), entries.end(), isNewer);
    return entries;
}

GuideLibraryController::GuideLibraryController(QString root, Loader loader)
    : m_root(std::move(root))
    , m_loader(loader ? std::move(loader) : Loader(&listPackages)) {
    buildWindow();
}

GuideLibraryController::~GuideLibraryController() = default;

QWidget* GuideLibraryController::window() const {
    return m_window.get();
}

void GuideLibraryController::buildWindow() {
    m_window = std::make_unique<GuideWindow>();
    m_window->setObjectName(QStringLiteral("guideLibrary"));
    m_window->setWindowTitle(L10n::uiRecentGuides());
    m_window->resize(windowSize);
    m_window->setMinimumSize(minimumWindowSize);
    m_window->onClosed = [this] { windowClosed(); };

    m_table = new QListWidget;
    m_table->setObjectName(QStringLiteral("guideLibraryList"));
    m_table->setItemDelegate(new ChromeTableRow(m_table));
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setMinimumHeight(240);
    m_table->setUniformItemSizes(true);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("guideLibraryStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_openButton = new ChromeTextButton(L10n::guideOpen());
    m_openButton->setObjectName(QStringLiteral("guideLibraryOpen"));
    m_openButton->setEmphasized(true);
    m_openButton->update();
    m_openButton->setEnabled(false);

    auto* stack = new QVBoxLayout(m_window.get());
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    stack->addWidget(m_table, 1);
    stack->addWidget(m_status);
    stack->addWidget(m_openButton, 0, Qt::AlignLeading);

    connect(m_table, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = m_table->currentRow();
        m_openButton->setEnabled(!m_table->selectedItems().isEmpty() && row >= 0 &&
                                 row < int(m_entries.size()));
    });
    // A double click opens the selected row, whichever row it hit.
    connect(m_table, &QListWidget::itemDoubleClicked, this, [this] { openSelected(); });
    connect(m_openButton, &QAbstractButton::clicked, this, [this] { openSelected(); });
    Chrome::center(m_window.get(), QGuiApplication::primaryScreen());
}

void GuideLibraryController::show() {
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (m_load)
        m_load->cancel();
    m_load = m_tasks.spawn(loaded(QPointer<GuideLibraryController>(this), m_root, m_loader));
}

Task<void> GuideLibraryController::loaded(QPointer<GuideLibraryController> self, QString root,
                                          Loader loader) {
    std::optional<QString> failed;
    std::vector<GuideLibraryEntry> entries;
    try {
        co_await resumeOn(ThreadPool::blockingIO());
        entries = loader(root);
        co_await resumeOnMainThread();
        // Overtaken while the folder was read: the newer load decides.
        checkCancellation();
    } catch (const CancellationError&) {
        co_return;
    } catch (const std::exception& error) {
        failed = QString::fromUtf8(error.what());
    }
    co_await resumeOnMainThread();
    if (!self)
        co_return;
    if (failed)
        self->m_status->setText(*failed);
    else
        self->applyEntries(std::move(entries));
}

void GuideLibraryController::applyEntries(std::vector<GuideLibraryEntry> entries) {
    m_entries = std::move(entries);
    {
        const QSignalBlocker quiet(m_table);
        m_table->clear();
        for (const GuideLibraryEntry& entry : m_entries) {
            auto* item = new QListWidgetItem(m_table);
            item->setSizeHint(QSize(520, rowHeight));
            m_table->setItemWidget(item, rowView(entry));
        }
    }
    m_openButton->setEnabled(false);
    m_status->setText(m_entries.empty()
                          ? L10n::uiNoGuides()
                          : L10n::uiGuideDrafts() + separator + QString::number(m_entries.size()));
}

void GuideLibraryController::openSelected() {
    const int row = m_table->currentRow();
    if (m_table->selectedItems().isEmpty() || row < 0 || row >= int(m_entries.size()) || !onOpen)
        return;
    onOpen(m_entries[std::size_t(row)].path);
}

void GuideLibraryController::windowClosed() {
    if (m_load)
        m_load->cancel();
    m_load.reset();
}

} // namespace vistrel
