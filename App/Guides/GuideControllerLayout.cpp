// The guide window's controls and their layout: the header with the guide's title, theme and
// commands, the step list on the left and the selected step on the right, the status line.

#include "App/Guides/GuideController.h"

#include "App/Guides/GuideStepList.h"
#include "App/Guides/GuideWindow.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Pictures/VisualChoices.h"
#include "App/Output/PreviewImageView.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

namespace vistrel {

namespace {

constexpr QSize windowSize{1120, 820};
constexpr QSize minimumWindowSize{920, 720};
constexpr int bodyHeight = 126;
constexpr int scrollerWidth = 240;

ChromeTextButton* commandButton(const QString& title, const QString& name) {
    auto* button = new ChromeTextButton(title);
    button->setObjectName(name);
    return button;
}

} // namespace

void GuideController::buildControls() {
    m_window = std::make_unique<GuideWindow>();
    m_window->setObjectName(QStringLiteral("guideWindow"));
    m_guideTitle = new QLineEdit;
    m_guideTitle->setObjectName(QStringLiteral("guideTitle"));
    m_guideTitle->setPlaceholderText(L10n::guideName());
    m_theme = new KeyboardPopUpButton;
    m_theme->setObjectName(QStringLiteral("guideTheme"));
    m_theme->addItems({L10n::guideLight(), L10n::guideDark()});
    VisualChoices::decorate(*m_theme, VisualChoices::Kind::theme, false);
    m_table = new GuideStepList;
    m_table->setObjectName(QStringLiteral("guideSteps"));
    m_titleField = new QLineEdit;
    m_titleField->setObjectName(QStringLiteral("guideStepTitle"));
    m_titleField->setPlaceholderText(L10n::guideStepTitle());
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("guideStepBody"));
    m_body->setUndoRedoEnabled(true);
    m_body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_body->setFont(QFont(m_body->font().family(), 14));
    m_body->document()->setDocumentMargin(10);
    m_body->setFixedHeight(bodyHeight);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview = new PreviewImageView;
    m_preview->setObjectName(QStringLiteral("guidePreview"));
    m_preview->setAccessibleName(L10n::guidePreview());
    m_preview->setMinimumHeight(300);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("guideStatus"));
    QFont small = m_status->font();
    small.setPointSizeF(11);
    m_status->setFont(small);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_exportButton = commandButton(L10n::uiExportGuide(), QStringLiteral("guideExport"));
    for (QObject* field : {static_cast<QObject*>(m_guideTitle), static_cast<QObject*>(m_titleField),
                           static_cast<QObject*>(m_body)})
        field->installEventFilter(this);
}

void GuideController::wireControls() {
    m_window->shouldClose = [this] { return windowShouldClose(); };
    m_window->onClosed = [this] { windowClosed(); };
    connect(m_theme, &QComboBox::activated, this, [this] { applyFields(); });
    for (QLineEdit* field : {m_guideTitle, m_titleField})
        connect(field, &QLineEdit::textEdited, this, [this] { scheduleCommit(); });
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_updating)
            scheduleCommit();
    });
    connect(m_exportButton, &QAbstractButton::clicked, this, [this] { showExportOptions(); });
    m_table->shouldChangeSelection = [this] { return m_updating || commitFields(); };
    connect(m_table, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    m_table->dragData = [this](int row) { return stepMimeData(row); };
    m_table->acceptsDropFrom = [this](const QObject* source) { return acceptsDropFrom(source); };
    m_table->dropped = [this](const QMimeData& data, int row) { return acceptDrop(data, row); };
}

void GuideController::makeWindow() {
    if (m_windowMade)
        return;
    m_windowMade = true;
    GuideWindow& window = *m_window;
    window.setWindowTitle(L10n::guideTitle());
    window.resize(windowSize);
    window.setMinimumSize(minimumWindowSize);

    const auto button = [this](const QString& title, const QString& name, auto action) {
        ChromeTextButton* made = commandButton(title, name);
        connect(made, &QAbstractButton::clicked, this, action);
        return made;
    };
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_guideTitle->setMinimumWidth(200);
    header->addWidget(m_guideTitle, 1);
    header->addWidget(m_theme);
    header->addWidget(button(L10n::undo(), QStringLiteral("guideUndo"), [this] { undo(); }));
    header->addWidget(button(L10n::redo(), QStringLiteral("guideRedo"), [this] { redo(); }));
    header->addWidget(
        button(L10n::guideSave(), QStringLiteral("guideSave"), [this] { chooseExport({}); }));
    header->addWidget(m_exportButton);

    m_table->setFixedWidth(scrollerWidth);
    auto* stepButtons = new QHBoxLayout;
    stepButtons->setSpacing(8);
    stepButtons->addWidget(
        button(QStringLiteral("↑"), QStringLiteral("guideMoveUp"), [this] { moveUp(); }));
    stepButtons->addWidget(
        button(QStringLiteral("↓"), QStringLiteral("guideMoveDown"), [this] { moveDown(); }));
    stepButtons->addWidget(
        button(L10n::objectDelete(), QStringLiteral("guideRemoveStep"), [this] { removeStep(); }));
    stepButtons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(
        button(L10n::guideAddImages(), QStringLiteral("guideAddImages"), [this] { addImages(); }),
        0, Qt::AlignLeading);
    left->addWidget(m_table, 1);
    left->addLayout(stepButtons);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    right->addWidget(m_titleField);
    right->addWidget(m_body);
    right->addWidget(
        button(L10n::uiEditStep(), QStringLiteral("guideEditStep"), [this] { editStep(); }), 0,
        Qt::AlignLeading);
    right->addWidget(m_preview, 1);

    auto* content = new QHBoxLayout;
    content->setSpacing(18);
    content->addLayout(left);
    content->addLayout(right, 1);

    auto* root = new QVBoxLayout(&window);
    root->setContentsMargins(16, 14, 16, 12);
    root->setSpacing(0);
    root->addLayout(header);
    root->addSpacing(16);
    root->addLayout(content, 1);
    root->addSpacing(12);
    root->addWidget(m_status);
    Chrome::center(&window, QGuiApplication::primaryScreen());

    QPointer<GuideController> self(this);
    preparation().setOnResult([self](const Request& request, const auto& result) {
        if (self)
            self->previewArrived(request, result);
    });
}

} // namespace vistrel
