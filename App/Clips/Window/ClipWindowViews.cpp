#include "App/Clips/Window/ClipWindowViews.h"

#include "App/Clips/Window/ClipDragButton.h"
#include "App/Clips/Window/ClipSecondsField.h"
#include "App/Clips/Window/ClipTrimTrack.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QBoxLayout>
#include <QLabel>

namespace vistrel {

namespace {

QLabel* secondaryLabel(const QString& text, QFont font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // The palette's placeholder colour is the kit's secondary colour in either appearance.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

void buildToolbar(ClipWindowViews& views, QWidget& window) {
    views.toolbarSurface = new ChromeSurfaceView(ChromeSurfaceView::Kind::floatingBar, &window);
    views.toolbarSurface->setFixedHeight(44);
    QSizePolicy keepsPlace = views.toolbarSurface->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    views.toolbarSurface->setSizePolicy(keepsPlace);
    auto* surfaceLayout = new QHBoxLayout(views.toolbarSurface);
    surfaceLayout->setContentsMargins(8, 0, 8, 0);
    views.bar = new QWidget(views.toolbarSurface);
    surfaceLayout->addWidget(views.bar, 0, Qt::AlignVCenter);

    views.playButton = new ChromeButton(QStringLiteral("play.fill"), L10n::clipPlay(), views.bar);
    views.trimButton =
        new ChromeButton(QStringLiteral("timeline.selection"), L10n::clipTrim(), views.bar);
    views.format = new KeyboardPopUpButton(views.bar);
    for (const char* title : {"MP4", "GIF · 960px", "GIF · 640px"})
        views.format->addItem(QString::fromUtf8(title));
    views.format->setAccessibleName(L10n::clipOutputFormat());
    views.format->setFrame(false);
    views.format->setFont(ChromeFont::interface(12, QFont::Medium));
    views.format->setFixedWidth(112);
    views.saveButton = new ClipDragButton(QStringLiteral("square.and.arrow.down"),
                                          L10n::clipSaveDrag(), views.bar);
    views.closeButton = new ChromeButton(QStringLiteral("xmark"), L10n::closeShot(), views.bar);

    QHBoxLayout* bar = row(6);
    views.bar->setLayout(bar);
    bar->addWidget(views.playButton);
    bar->addWidget(views.trimButton);
    bar->addStretch();
    bar->addWidget(views.format);
    bar->addWidget(views.saveButton);
    bar->addWidget(Chrome::divider(16, views.bar));
    bar->addWidget(views.closeButton);
}

void buildTrimRow(ClipWindowViews& views, QWidget& window) {
    views.trimRow = new QWidget(&window);
    views.trimTrack = new ClipTrimTrack(views.trimRow);
    views.startField = new ClipSecondsField(L10n::clipStartTime(), views.trimRow);
    views.endField = new ClipSecondsField(L10n::clipEndTime(), views.trimRow);
    views.apply = new ChromeTextButton(L10n::apply(), views.trimRow);
    views.apply->setEmphasized(true);
    views.cancel = new ChromeTextButton(L10n::cancel(), views.trimRow);
    views.cancel->setMinimal(true);

    QHBoxLayout* numbers = row(6);
    const QFont labelFont = ChromeFont::interface(11);
    numbers->addWidget(secondaryLabel(L10n::clipStartTime(), labelFont, views.trimRow));
    numbers->addWidget(views.startField);
    numbers->addWidget(secondaryLabel(L10n::clipEndTime(), labelFont, views.trimRow));
    numbers->addWidget(views.endField);
    numbers->addStretch();
    numbers->addWidget(views.cancel);
    numbers->addWidget(views.apply);

    auto* column = new QVBoxLayout(views.trimRow);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(views.trimTrack);
    column->addLayout(numbers);
    views.trimRow->hide();
}

QHBoxLayout* buildStatusRow(ClipWindowViews& views, QWidget& window) {
    views.status = secondaryLabel({}, ChromeFont::tabularDigits(11), &window);
    views.status->setWordWrap(true);
    views.status->setMaximumWidth(536);
    views.status->setMaximumHeight(3 * views.status->fontMetrics().lineSpacing());
    views.status->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    views.cancelOutput = new ChromeTextButton(L10n::cancel(), &window);
    views.cancelOutput->setMinimal(true);
    views.cancelOutput->hide();
    QHBoxLayout* status = row(8);
    status->addWidget(views.status, 1);
    status->addWidget(views.cancelOutput, 0, Qt::AlignTop);
    return status;
}

} // namespace

ClipWindowViews ClipWindowViews::build(QWidget& window, QWidget* preview) {
    ClipWindowViews views;
    views.preview = preview;
    preview->setAccessibleName(L10n::clipPreview());
    preview->setMinimumHeight(120);
    buildToolbar(views, window);
    buildTrimRow(views, window);

    auto* stack = new QVBoxLayout(&window);
    stack->setContentsMargins(12, 12, 12, 10);
    stack->setSpacing(8);
    stack->addWidget(preview, 1);
    stack->addWidget(views.trimRow);
    stack->addWidget(views.toolbarSurface);
    stack->addLayout(buildStatusRow(views, window));
    return views;
}

} // namespace vistrel
