#include "App/Output/Composition/CompositionInputModel.h"

#include <QIcon>
#include <QMimeData>
#include <QPixmap>

namespace vistrel {

const QString CompositionInputModel::dragType =
    QStringLiteral("com.brennick.vistrel.composition-input");

CompositionInputModel::CompositionInputModel(Source source, QObject* parent)
    : QAbstractListModel(parent)
    , m_source(std::move(source)) {
}

void CompositionInputModel::reload() {
    beginResetModel();
    endResetModel();
}

int CompositionInputModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_source.inputs().size());
}

QVariant CompositionInputModel::data(const QModelIndex& index, int role) const {
    const auto& inputs = m_source.inputs();
    if (!index.isValid() || index.row() >= int(inputs.size()))
        return {};
    const ImageCompositionInput& input = inputs[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1. %2").arg(index.row() + 1).arg(input.name);
    case Qt::DecorationRole: {
        const auto& thumbnails = m_source.thumbnails();
        const auto found = thumbnails.constFind(input.asset.reference().digest());
        // An icon, so that the list draws it within its icon size.
        return found == thumbnails.constEnd() ? QVariant()
                                              : QVariant(QIcon(QPixmap::fromImage(*found)));
    }
    case Qt::SizeHintRole:
        return QSize(0, 42);
    default:
        return {};
    }
}

Qt::ItemFlags CompositionInputModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList CompositionInputModel::mimeTypes() const {
    return {dragType};
}

QMimeData* CompositionInputModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.size() != 1 || indexes.first().row() >= rowCount())
        return nullptr;
    auto* data = new QMimeData();
    data->setData(dragType, m_source.token(indexes.first().row()).toUtf8());
    return data;
}

Qt::DropActions CompositionInputModel::supportedDropActions() const {
    return Qt::MoveAction;
}

Qt::DropActions CompositionInputModel::supportedDragActions() const {
    return Qt::MoveAction;
}

bool CompositionInputModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                            const QModelIndex& parent) const {
    // Drops fall between rows, never onto one.
    return action == Qt::MoveAction && !parent.isValid() && data->hasFormat(dragType) &&
           m_source.acceptsDrops();
}

bool CompositionInputModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                         int column, const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const int target = row < 0 ? rowCount() : row;
    return m_source.drop(QString::fromUtf8(data->data(dragType)), target);
}

} // namespace vistrel
