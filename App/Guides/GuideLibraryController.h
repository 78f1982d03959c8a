#pragma once

// The guide library: the guide packages of the drafts folder, newest first, one of which the
// user opens. The folder is read afresh at every show(), off the main thread; a read that a
// newer show() or the window's closing overtakes changes nothing.

#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QWidget;

namespace vistrel {

class ChromeTextButton;
class GuideWindow;

// One listed package: its summary, or why it has none.
struct GuideLibraryEntry {
    QString path;
    std::optional<GuidePackage::Summary> summary;
    QString error;
};

class GuideLibraryController final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maximumPackages = 256;

    // Reads the folder; runs off the main thread and may throw CancellationError.
    using Loader = std::function<std::vector<GuideLibraryEntry>(const QString& root)>;

    explicit GuideLibraryController(QString root, Loader loader = {});
    ~GuideLibraryController() override;

    // The packages of the folder: hidden items and other extensions left out (the extension
    // compared exactly), at most 256 in listing order, newest first with the unreadable ones
    // last. Throws the listing's failure as a std::runtime_error with its text.
    static std::vector<GuideLibraryEntry> listPackages(const QString& root);

    QWidget* window() const;
    QListWidget& table() const { return *m_table; }
    QLabel& status() const { return *m_status; }
    ChromeTextButton& openButton() const { return *m_openButton; }
    const std::vector<GuideLibraryEntry>& entries() const { return m_entries; }
    bool isLoading() const { return m_load.has_value() && !m_load->isFinished(); }

    // Shows the window in front and reads the folder again.
    void show();
    // Hands the selected package to onOpen; nothing without a selection.
    void openSelected();

    std::function<void(const QString& path)> onOpen;

private:
    void buildWindow();
    void applyEntries(std::vector<GuideLibraryEntry> entries);
    void windowClosed();
    static Task<void> loaded(QPointer<GuideLibraryController> self, QString root, Loader loader);

    const QString m_root;
    const Loader m_loader;
    std::unique_ptr<GuideWindow> m_window;
    QListWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
    ChromeTextButton* m_openButton = nullptr;
    std::vector<GuideLibraryEntry> m_entries;
    std::optional<TaskHandle<void>> m_load;
    // Last: its tasks end before what they use.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
