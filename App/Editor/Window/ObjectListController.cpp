#include "App/Editor/Window/ObjectListController.h"

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Pictures/EditorToolGlyph.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace vistrel {

ObjectListController::ObjectListController(EditorCanvas& canvas, QWidget* parent)
    : ChromeSurfaceView(Kind::context, parent)
    , m_canvas(canvas)
    , m_table(new QTableWidget(0, 1))
    , m_actions(new ChromeTextButton(L10n::uiObjectActions()))
    , m_empty(new QLabel(L10n::uiNoObjects())) {
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(34);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setAccessibleName(L10n::uiLayers());
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &ObjectListController::selectionChanged);

    m_actions->setObjectName(QStringLiteral("editor.objects.actions"));
    connect(m_actions, &QAbstractButton::clicked, this, &ObjectListController::showActions);
    QFont font = m_empty->font();
    font.setPixelSize(12);
    m_empty->setFont(font);
    QPalette palette = m_empty->palette();
    palette.setColor(QPalette::WindowText, Chrome::secondary().resolved());
    m_empty->setPalette(palette);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 12);
    layout->setSpacing(8);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_actions, 0, Qt::AlignLeft);
    // The empty text sits over the table's centre.
    auto* overlay = new QVBoxLayout(m_table->viewport());
    overlay->setContentsMargins(12, 0, 12, 0);
    overlay->addWidget(m_empty, 0, Qt::AlignCenter);
    reload();
}

QString ObjectListController::title(const Annotation& annotation) {
    if (!annotation.text.isEmpty())
        return annotation.text.left(titleCharacters);
    return EditorTools::localizedName(EditorTools::tool(annotation.kind));
}

void ObjectListController::reload() {
    m_reloading = true;
    const std::vector<Annotation>& annotations = m_canvas.session().document().edits.annotations;
    m_objects.assign(annotations.rbegin(), annotations.rend());
    m_actions->setEnabled(!m_objects.empty());
    m_empty->setVisible(m_objects.empty());
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_objects.size()));
    const EditorCanvas::Selection selected = m_canvas.selectedAnnotationIDs();
    m_table->clearSelection();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem);
        m_table->setCellWidget(row, 0, rowView(row));
        if (selected.contains(m_objects[static_cast<std::size_t>(row)].id))
            m_table->selectionModel()->select(m_table->model()->index(row, 0),
                                              QItemSelectionModel::Select |
                                                  QItemSelectionModel::Rows);
    }
    m_reloading = false;
}

QWidget* ObjectListController::rowView(int row) {
    const Annotation& annotation = m_objects[static_cast<std::size_t>(row)];
    auto* view = new QWidget;
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(8);
    auto* glyph = new QLabel;
    glyph->setFixedWidth(24);
    glyph->setPixmap(EditorToolGlyph::image(EditorTools::tool(annotation.kind),
                                            ShapeFillStyle::outline, RedactionStyle::solid)
                         .icon(Chrome::text().resolved())
                         .pixmap(20, 20));
    layout->addWidget(glyph);
    auto* title = new QLabel;
    title->setText(title->fontMetrics().elidedText(ObjectListController::title(annotation),
                                                   Qt::ElideRight, 200));
    layout->addWidget(title, 1);
    auto* lock = annotation.isLocked
                     ? new ChromeButton(QStringLiteral("lock.fill"), L10n::objectUnlock())
                     : new ChromeButton(QStringLiteral("lock.open"), L10n::objectLock());
    lock->setObjectName(QStringLiteral("editor.objects.lock"));
    connect(lock, &QAbstractButton::clicked, this, [this, row] { toggleLock(row); });
    layout->addWidget(lock);
    return view;
}

void ObjectListController::selectionChanged() {
    if (m_reloading)
        return;
    EditorCanvas::Selection ids;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        if (index.row() < static_cast<int>(m_objects.size()))
            ids.insert(m_objects[static_cast<std::size_t>(index.row())].id);
    if (ids == m_canvas.selectedAnnotationIDs())
        return;
    if (!m_canvas.selectObjects(ids))
        reload();
}

void ObjectListController::toggleLock(int row) {
    if (row < 0 || row >= static_cast<int>(m_objects.size()))
        return;
    // The button's row goes with the reload: that runs after its click has been handled.
    m_canvas.selectObjects({m_objects[static_cast<std::size_t>(row)].id});
    m_canvas.toggleSelectionLock();
    QMetaObject::invokeMethod(this, &ObjectListController::reload, Qt::QueuedConnection);
}

void ObjectListController::showActions() {
    if (!m_canvas.flushDraft())
        return;
    const std::unique_ptr<QMenu> menu(m_canvas.selectionMenu(this));
    menu->exec(m_actions->mapToGlobal(QPoint(0, m_actions->height())));
}

} // namespace vistrel
