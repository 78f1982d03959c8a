#include "App/Output/Composition/CompositionWindow.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/KeyboardSlider.h"
#include "App/Output/Export/ColorWell.h"
#include "App/Output/PreviewImageView.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace vistrel {

namespace {

QHBoxLayout* horizontal(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

void addLabelled(QHBoxLayout* row, QWidget* owner, const QString& label, QWidget* control) {
    row->addWidget(new QLabel(label, owner));
    control->setAccessibleName(label);
    row->addWidget(control);
}

} // namespace

CompositionWindow::CompositionWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(L10n::compositionTitle());
    resize(760, 560);
    setMinimumSize(700, 520);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(14);
    stack->addWidget(topRow());
    stack->addWidget(optionsRow());
    stack->addWidget(styleRow());
    stack->addWidget(middleRow(), 1);
    stack->addWidget(statusRow());
}

QWidget* CompositionWindow::topRow() {
    auto* row = new QWidget(this);
    auto* layout = horizontal(row, 10);
    choose = new ChromeTextButton(L10n::compositionChoose(), row);
    mode = new QTabBar(row);
    for (const QString& title : {L10n::compositionVertical(), L10n::compositionHorizontal(),
                                 L10n::compositionGrid(), L10n::compositionOverlay()})
        mode->addTab(title);
    create = new ChromeTextButton(L10n::compositionCreate(), row);
    create->setEmphasized(true);
    layout->addWidget(choose);
    layout->addWidget(mode);
    layout->addStretch(1);
    layout->addWidget(create);
    return row;
}

QWidget* CompositionWindow::optionsRow() {
    auto* row = new QWidget(this);
    auto* layout = horizontal(row, 8);
    scale = new KeyboardPopUpButton(row);
    scale->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                     QStringLiteral("100%")});
    scale->setCurrentIndex(3);
    spacing = new QLineEdit(QStringLiteral("16"), row);
    spacing->setFixedWidth(54);
    columns = new KeyboardPopUpButton(row);
    for (int count = 1; count <= 8; ++count)
        columns->addItem(QString::number(count));
    columns->setCurrentIndex(1);
    overlayOpacity = new QSlider(Qt::Horizontal, row);
    overlayOpacity->setRange(0, 100);
    overlayOpacity->setValue(50);
    overlayOpacity->setFixedWidth(100);
    addLabelled(layout, row, L10n::compositionScale(), scale);
    addLabelled(layout, row, L10n::compositionSpacing(), spacing);
    addLabelled(layout, row, L10n::compositionColumns(), columns);
    addLabelled(layout, row, L10n::compositionOpacity(), overlayOpacity);
    layout->addStretch(1);
    return row;
}

QWidget* CompositionWindow::styleRow() {
    auto* row = new QWidget(this);
    auto* layout = horizontal(row, 10);
    alignment = new KeyboardPopUpButton(row);
    alignment->addItems({L10n::objectLeft(), L10n::objectCenterH(), L10n::objectRight()});
    alignment->setCurrentIndex(1);
    background = new ColorWell(Qt::white, row);
    backgroundOpacity = new KeyboardSlider(row);
    backgroundOpacity->setRange(0, 100);
    backgroundOpacity->setValue(100);
    backgroundOpacity->setTracking(false);
    backgroundOpacity->setFixedWidth(100);
    addLabelled(layout, row, L10n::uiCompositionAlignment(), alignment);
    addLabelled(layout, row, L10n::outputBackgroundColor(), background);
    addLabelled(layout, row, L10n::outputOpacity(), backgroundOpacity);
    layout->addStretch(1);
    return row;
}

QWidget* CompositionWindow::middleRow() {
    auto* row = new QWidget(this);
    row->setMinimumHeight(260);
    auto* layout = horizontal(row, 16);
    auto* inputs = new QWidget(row);
    auto* column = new QVBoxLayout(inputs);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    list = new QListView(inputs);
    list->setFixedWidth(180);
    list->setIconSize(QSize(42, 32));
    list->setTextElideMode(Qt::ElideMiddle);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setDragDropOverwriteMode(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(list, 1, Qt::AlignLeft);
    auto* buttons = new QWidget(inputs);
    auto* buttonRow = horizontal(buttons, 6);
    up = new ChromeTextButton(L10n::compositionUp(), buttons);
    down = new ChromeTextButton(L10n::compositionDown(), buttons);
    remove = new ChromeTextButton(L10n::compositionRemove(), buttons);
    buttonRow->addWidget(up);
    buttonRow->addWidget(down);
    buttonRow->addWidget(remove);
    column->addWidget(buttons);
    preview = new PreviewImageView(row);
    layout->addWidget(inputs);
    layout->addWidget(preview, 1);
    return row;
}

QWidget* CompositionWindow::statusRow() {
    auto* row = new QWidget(this);
    auto* layout = horizontal(row, 8);
    spinner = new QProgressBar(row);
    spinner->setRange(0, 0);
    spinner->setFixedSize(16, 16);
    spinner->setTextVisible(false);
    spinner->hide();
    status = new QLabel(row);
    layout->addWidget(spinner);
    layout->addWidget(status);
    layout->addStretch(1);
    return row;
}

std::optional<bool> CompositionWindow::enables(Command command) const {
    return command == Command::close;
}

void CompositionWindow::perform(Command command) {
    if (command == Command::close)
        close();
}

QString CompositionWindow::title(Command command) const {
    return command == Command::close ? L10n::closeWindow() : QString();
}

void CompositionWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (const auto closed = onClosed)
        closed();
}

} // namespace vistrel
