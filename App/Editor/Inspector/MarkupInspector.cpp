#include "App/Editor/Inspector/MarkupInspector.h"

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace vistrel {

namespace {

constexpr int rowPitch = 38;       // a row and the spacing after it, in the document column
constexpr int preferredPitch = 36; // a row in the preferred height
constexpr int insets = 16;

QLabel* rowLabel(const QString& title) {
    auto* label = new QLabel(title);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Chrome::secondary().resolved());
    label->setPalette(palette);
    label->setFixedWidth(MarkupInspector::labelWidth);
    return label;
}

} // namespace

MarkupInspector::MarkupInspector(Scope scope, bool showsQuickProperties, EditorCanvas& canvas,
                                 Host host, QWidget* parent)
    : QScrollArea(parent)
    , m_scope(scope)
    , m_showsQuickProperties(showsQuickProperties)
    , m_canvas(canvas)
    , m_host(std::move(host)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);

    // The fields that outlive a rebuild of the rows wait here, hidden, between builds.
    m_annotationName = new QLineEdit(this);
    m_annotationStatus = new QLabel(this);
    m_presetName = new QLineEdit(this);
    m_outputStatus = new QLabel(this);
    for (QWidget* field : keptFields())
        field->hide();

    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_column);
    m_rows->setContentsMargins(insets, insets, insets, insets);
    m_rows->setSpacing(8);
    m_rows->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setWidget(m_column);
    build();
    updateContentHeight();
}

MarkupInspector::~MarkupInspector() = default;

QSize MarkupInspector::sizeHint() const {
    const int count = static_cast<int>(rows().size());
    return {columnWidth + insets, std::min(preferredPitch * count + 2 * insets, maximumHeight)};
}

std::vector<QWidget*> MarkupInspector::keptFields() const {
    return {m_annotationName, m_annotationStatus, m_presetName, m_outputStatus};
}

std::vector<QWidget*> MarkupInspector::rows() const {
    std::vector<QWidget*> result;
    for (int index = 0; index < m_rows->count(); ++index)
        if (QWidget* widget = m_rows->itemAt(index)->widget())
            result.push_back(widget);
    return result;
}

QStringList MarkupInspector::rowLabels() const {
    QStringList labels;
    for (QWidget* row : rows())
        if (auto* label = row->findChild<QLabel*>(QStringLiteral("inspector.label"),
                                                  Qt::FindDirectChildrenOnly))
            labels.append(label->text());
    return labels;
}

QWidget* MarkupInspector::rowControl(const QString& label) const {
    for (QWidget* row : rows()) {
        auto* title =
            row->findChild<QLabel*>(QStringLiteral("inspector.label"), Qt::FindDirectChildrenOnly);
        if (title && title->text() == label)
            return row->layout()->itemAt(1)->widget();
    }
    return nullptr;
}

int MarkupInspector::contentHeight() const {
    return m_column->height();
}

void MarkupInspector::updateContentHeight() {
    const int count = static_cast<int>(rows().size());
    m_column->setFixedSize(columnWidth, rowPitch * count + 2 * insets);
    updateScrollBar();
}

void MarkupInspector::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    updateScrollBar();
}

// The column runs a little past its last row; a bar for that slack alone would only take room.
void MarkupInspector::updateScrollBar() {
    const bool fits = m_rows->sizeHint().height() - insets <= height();
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void MarkupInspector::row(const QString& title, QWidget* control) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    QLabel* label = rowLabel(title);
    label->setObjectName(QStringLiteral("inspector.label"));
    label->setParent(row);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    control->setFixedWidth(controlWidth);
    control->setAccessibleName(title);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    control->show();
    row->setFixedSize(rowWidth, rowHeight);
    m_rows->addWidget(row);
}

void MarkupInspector::actionRow(const std::vector<QWidget*>& views) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("inspector.actions"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* view : views)
        layout->addWidget(view, 0, Qt::AlignVCenter);
    row->setFixedSize(rowWidth, 34);
    m_rows->addWidget(row);
}

void MarkupInspector::statusRow(QLabel* status) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("inspector.status"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 0);
    QFont font = status->font();
    font.setPixelSize(11);
    status->setFont(font);
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, Chrome::secondary().resolved());
    status->setPalette(palette);
    status->setWordWrap(true);
    status->setParent(row);
    layout->addWidget(status, 1, Qt::AlignVCenter);
    status->show();
    row->setFixedSize(rowWidth, rowHeight);
    m_rows->addWidget(row);
}

void MarkupInspector::setAction(const QObject* control, std::function<void()> action) {
    m_actions[control] = std::move(action);
}

void MarkupInspector::act(const QObject* control) {
    const auto found = m_actions.find(control);
    if (found == m_actions.end())
        return;
    // A copy: the action may rebuild the rows, which drops the stored one.
    const std::function<void()> action = found->second;
    action();
}

void MarkupInspector::build() {
    if (m_scope == Scope::decoration) {
        buildOutputRows();
        buildCanvasRows();
        return;
    }
    buildKindRows();
    if (m_canvas.tool() == EditorTool::crop)
        buildCropRows();
    buildAnnotationStyleRows();
}

void MarkupInspector::rebuild() {
    // The fields kept across builds go back to the inspector before their rows go.
    for (QWidget* field : keptFields()) {
        field->hide();
        field->setParent(this);
    }
    // The control whose handler runs now may be among the rows: they go at the next turn of
    // the event loop, detached from the column at once.
    for (QWidget* row : rows()) {
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_actions.clear();
    build();
    updateContentHeight();
}

std::unique_ptr<QMenu> MarkupInspector::managementMenu(bool outputPresets, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    const QPointer<KeyboardPopUpButton> popUp = outputPresets ? m_presetMenu : m_annotationMenu;
    const bool enabled = popUp && popUp->currentIndex() > 0;
    QAction* replace = menu->addAction(
        outputPresets ? L10n::outputPresetReplace() : L10n::annotationStyleReplace(), this,
        [this, outputPresets] {
            outputPresets ? replaceOutputPreset() : replaceAnnotationStyle();
        });
    QAction* remove = menu->addAction(
        outputPresets ? L10n::outputPresetDelete() : L10n::annotationStyleDelete(), this,
        [this, outputPresets] { outputPresets ? deleteOutputPreset() : deleteAnnotationStyle(); });
    replace->setEnabled(enabled);
    remove->setEnabled(enabled);
    return menu;
}

void MarkupInspector::showManagementMenu(QWidget* sender, bool outputPresets) {
    const std::unique_ptr<QMenu> menu = managementMenu(outputPresets, sender);
    menu->exec(sender->mapToGlobal(QPoint(0, sender->height())));
}

} // namespace vistrel
