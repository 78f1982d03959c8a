#pragma once

#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/ImageOutput/ImageCompositionConfiguration.h"
#include "VistrelKit/ImageOutput/ImageCompositionInputs.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vistrel {

class CompositionInputModel;
class CompositionWindow;

// Combines two to sixty-four images into one new shot: the user gathers open shots, library
// documents or image files, chooses the layout and its options, watches a reduced preview and
// presses Create; the composed document goes to `onComplete`. One exists per application; its
// window is built when first shown, and everything works without it. Every new input list and
// every cancellation takes a new epoch: work, hand-offs and dragged rows of an older epoch end
// without effect. Main thread only.
//
// Parts: CompositionWindow (the widgets), CompositionInputModel (the list and its drags); the
// inputs, their loading, order and thumbnails are in ImageCompositionControllerInputs.cpp.
class ImageCompositionController final : public QObject {
    Q_OBJECT

public:
    using Input = ImageCompositionInput;
    using Inputs = ImageCompositionInputs::Inputs;
    using FilesChosen = std::function<void(QList<QUrl>)>;
    // Shows a dialog for several image files that ends by calling `chosen` once (empty when
    // cancelled).
    using FileChooser = std::function<QDialog*(QWidget* window, FilesChosen chosen)>;

    struct Services {
        FileChooser chooseFiles = defaultFileChooser();
    };
    static FileChooser defaultFileChooser();

    static ImageCompositionConfiguration initialConfiguration();

    ImageCompositionController();
    explicit ImageCompositionController(Services services);
    ~ImageCompositionController() override;

    // Receives the composed document; a throw (other than a cancellation) is reported and
    // keeps the inputs for another try.
    std::function<Task<void>(RenderSnapshot)> onComplete;
    // Receives the text of every error the window reports.
    std::function<void(const QString&)> onError;

    // With false nothing happens (hidden checks never show a window).
    void show(bool presentUI);
    void request(bool final);
    void cancel();
    // After the running load, the preparation and the running hand-off have ended.
    Task<void> waitUntilIdle();

    // Inputs (ImageCompositionControllerInputs.cpp).
    void loadSnapshots(std::vector<RenderSnapshot> snapshots, bool presentUI);
    void chooseFiles();
    // The files chosen, loaded after the inputs present now; a failure keeps those inputs.
    void loadFiles(const QList<QUrl>& urls);
    Result<void, RenderFailure> setInputs(Inputs inputs, bool presentUI);
    void moveInput(int from, int to);
    void moveUp();
    void moveDown();
    void removeInput();
    // The drag content of a row: the epoch, a colon and the row.
    QString rowToken(int row) const;
    // Moves the row a token names so that it falls above `row`; false for a refused token.
    bool acceptDrop(const QString& token, int row);

    void optionsChanged();
    void createClicked();

    const Inputs& inputs() const { return m_inputs; }
    const ImageCompositionConfiguration& configuration() const { return m_configuration; }
    PixelSize outputSize() const { return m_outputSize; }
    bool isWorking() const { return m_working; }
    bool isCreating() const { return m_finalizing; }
    bool isLoading() const { return m_loading.has_value(); }
    const QUuid& epoch() const { return m_epoch; }
    int startedPreparations() const;
    int startedThumbnails() const;
    const QHash<QString, QImage>& thumbnails() const { return m_thumbs; }
    // The window, once it was shown.
    CompositionWindow* window() const;
    int selectedRow() const;

private:
    struct Request {
        Inputs inputs;
        ImageCompositionConfiguration configuration;
        bool final = false;
        bool operator==(const Request& other) const;
    };
    struct Preview {
        QImage image;
        PixelSize size;
    };
    using Output = std::variant<Preview, RenderSnapshot>;
    struct ThumbRequest {
        Inputs inputs;
        bool operator==(const ThumbRequest& other) const;
    };
    using Loader = std::function<Result<Inputs, RenderFailure>()>;

    void createWindow();
    void connectControls();
    void refresh();
    void clearInputs();
    void showConfiguration();
    void reloadList();
    void select(int row);
    LatestImagePreparation<Request, Output>& preparation();
    void delivered(const LatestImagePreparation<Request, Output>::PreparationResult& result);
    void report(const QString& message);
    static Task<void> handOff(QPointer<ImageCompositionController> self, QUuid epoch,
                              RenderSnapshot document);
    void finishHandOff(const QUuid& epoch, std::exception_ptr failure);

    void load(bool presentUI, Loader loader, Inputs kept);
    static Task<void> loading(QPointer<ImageCompositionController> self, QUuid epoch, Loader loader,
                              Inputs kept);
    void loaded(const QUuid& epoch, Result<Inputs, RenderFailure> result, const Inputs& kept);
    void updateThumbnails();
    LatestImagePreparation<ThumbRequest, QHash<QString, QImage>>& thumbnailPreparation();

    const Services m_services;
    std::unique_ptr<LatestImagePreparation<Request, Output>> m_preparation;
    Inputs m_inputs;
    ImageCompositionConfiguration m_configuration = initialConfiguration();
    PixelSize m_outputSize;
    bool m_working = false;
    bool m_finalizing = false;
    QUuid m_epoch = QUuid::createUuid();
    std::optional<Request> m_lastRequest;
    std::optional<TaskHandle<void>> m_loading;
    std::optional<TaskHandle<void>> m_publication;
    // The hand-off is awaiting onComplete: it is left to finish.
    bool m_publishing = false;
    QHash<QString, QImage> m_thumbs;
    QSet<QString> m_thumbnailDigests;
    std::unique_ptr<LatestImagePreparation<ThumbRequest, QHash<QString, QImage>>> m_thumbnails;
    QPointer<CompositionWindow> m_window;
    CompositionInputModel* m_model = nullptr;
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
