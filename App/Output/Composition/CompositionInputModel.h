#pragma once

#include "VistrelKit/ImageOutput/ImageCompositionInputs.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>

#include <functional>

namespace vistrel {

// The rows of the composition window's input list: the thumbnail and "position. name" of each
// input. A row dragged inside the list carries only its token (the window's epoch and the row)
// under the private composition type; the window decides whether a drop moves anything.
class CompositionInputModel final : public QAbstractListModel {
    Q_OBJECT

public:
    static const QString dragType;

    struct Source {
        std::function<const ImageCompositionInputs::Inputs&()> inputs;
        std::function<const QHash<QString, QImage>&()> thumbnails;
        std::function<QString(int row)> token;
        // Whether a drop may land now (no load and no creation runs).
        std::function<bool()> acceptsDrops;
        // Moves the row the token names to fall above `row`; false when the token is refused.
        std::function<bool(const QString& token, int row)> drop;
    };

    explicit CompositionInputModel(Source source, QObject* parent = nullptr);

    // The inputs or their thumbnails changed.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    Source m_source;
};

} // namespace vistrel
