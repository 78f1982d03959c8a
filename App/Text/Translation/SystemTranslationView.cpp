#include "App/Text/Translation/SystemTranslationView.h"

#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Text/TextProgressSpinner.h"
#include "App/Text/Translation/SystemTranslationOperation.h"
#include "App/Text/Translation/SystemTranslationState.h"
#include "App/Text/Translation/TranslationPlaceholder.h"
#include "App/Text/Translation/TranslationResultView.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vistrel {

namespace {

constexpr int resultMinimumHeight = 120;

QLabel* panelLabel(const QString& text, double size, bool secondary,
                   QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setFont(ChromeFont::interface(size, weight));
    label->setTextFormat(Qt::PlainText);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

ChromeTextButton* panelButton(const QString& title, const QString& identifier) {
    auto* button = new ChromeTextButton(title);
    button->setObjectName(identifier);
    button->setAccessibleName(title);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QHBoxLayout* panelRow(QWidget* row, int spacing) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

void setTitle(ChromeTextButton* button, const QString& title) {
    if (button->text() == title)
        return;
    button->setText(title);
    button->setAccessibleName(title);
    button->updateGeometry();
}

} // namespace

SystemTranslationView::SystemTranslationView(SystemTranslationState& state,
                                             std::shared_ptr<TranslationService> service,
                                             QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_service(std::move(service))
    , m_copyButton(panelButton(L10n::translationCopy(), QStringLiteral("text.translation.copy")))
    , m_beginButton(panelButton(L10n::translation(), QStringLiteral("text.translation.begin")))
    , m_cancelButton(panelButton(L10n::cancel(), QStringLiteral("text.translation.cancel")))
    , m_presentationButton(panelButton(L10n::translationSystemPresentationLabel(),
                                       QStringLiteral("text.translation.begin")))
    , m_targetPicker(new KeyboardPopUpButton)
    , m_progress(new TextProgressSpinner)
    , m_resultView(new TranslationResultView)
    , m_placeholder(new TranslationPlaceholder)
    , m_statusLine(panelLabel({}, 12, true)) {
    setObjectName(QStringLiteral("text.translation"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(headerRow());
    layout->addWidget(controlsRow());
    layout->addWidget(presentationRow());
    m_resultView->setMinimumHeight(resultMinimumHeight);
    m_placeholder->setMinimumHeight(resultMinimumHeight);
    layout->addWidget(m_resultView, 1);
    layout->addWidget(m_placeholder, 1);
    m_statusLine->setWordWrap(true);
    m_statusLine->setObjectName(QStringLiteral("text.translation.status"));
    layout->addWidget(m_statusLine);
    wireControls();
    refresh();
}

SystemTranslationView::~SystemTranslationView() = default;

QWidget* SystemTranslationView::headerRow() {
    auto* row = new QWidget;
    auto* layout = panelRow(row, 12);
    layout->addWidget(panelLabel(L10n::translationResult(), 14, false, QFont::DemiBold), 0,
                      Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(m_copyButton, 0, Qt::AlignVCenter);
    return row;
}

QWidget* SystemTranslationView::controlsRow() {
    m_controlsRow = new QWidget;
    auto* layout = panelRow(m_controlsRow, 10);
    layout->addWidget(panelLabel(L10n::translationTarget(), 12, true), 0, Qt::AlignVCenter);
    m_targetPicker->addItem(L10n::textLanguageKorean(), languageCode(TranslationTarget::korean));
    m_targetPicker->addItem(L10n::textLanguageEnglish(), languageCode(TranslationTarget::english));
    m_targetPicker->setFont(ChromeFont::interface(12));
    m_targetPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_targetPicker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_targetPicker->setAccessibleName(L10n::translationTarget());
    m_targetPicker->setObjectName(QStringLiteral("text.translation.target"));
    layout->addWidget(m_targetPicker, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    m_progress->setAccessibleName(L10n::translationTranslating());
    layout->addWidget(m_progress, 0, Qt::AlignVCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignVCenter);
    m_beginButton->setToolTip(L10n::translationSystemLabel());
    layout->addWidget(m_beginButton, 0, Qt::AlignVCenter);
    return m_controlsRow;
}

QWidget* SystemTranslationView::presentationRow() {
    m_presentationRow = new QWidget;
    auto* layout = panelRow(m_presentationRow, 12);
    layout->addWidget(panelLabel(L10n::translationSystemLabel(), 12, true), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    m_presentationButton->setEmphasized(true);
    m_presentationButton->setToolTip(L10n::translationSystemPresentationHelp());
    layout->addWidget(m_presentationButton, 0, Qt::AlignVCenter);
    return m_presentationRow;
}

void SystemTranslationView::wireControls() {
    connect(&m_state, &SystemTranslationState::changed, this, [this] { refresh(); });
    connect(m_targetPicker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(allTranslationTargets.size()))
            m_state.selectTarget(allTranslationTargets[std::size_t(index)]);
    });
    connect(m_beginButton, &QAbstractButton::clicked, this, [this] { m_state.begin(); });
    connect(m_presentationButton, &QAbstractButton::clicked, this, [this] { m_state.begin(); });
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] {
        m_state.discardWorkAndResult();
        m_state.setStatus(L10n::translationCancelled());
    });
    connect(m_copyButton, &QAbstractButton::clicked, this, [this] { m_state.copyResult(); });
}

void SystemTranslationView::refresh() {
    refreshControls();
    refreshContent();
    runRequest();
}

void SystemTranslationView::refreshControls() {
    const bool inPlace = m_state.translatesInPlace();
    const bool busy = m_state.isBusy();
    const bool copyable = m_state.canCopyResult();
    const bool mayBegin =
        !m_state.isClosed() && m_state.sourceIsValid() && m_state.sourceHasContent() && !busy;
    m_copyButton->setVisible(inPlace);
    m_copyButton->setEnabled(copyable);
    m_controlsRow->setVisible(inPlace);
    m_presentationRow->setVisible(!inPlace);
    m_targetPicker->setCurrentIndex(m_state.target() == TranslationTarget::korean ? 0 : 1);
    m_progress->setAnimating(inPlace && busy);
    m_cancelButton->setVisible(busy);
    m_beginButton->setVisible(!busy);
    setTitle(m_beginButton,
             m_state.hasRequested() ? L10n::translationAgain() : L10n::translation());
    if (m_beginButton->isEmphasized() == copyable)
        m_beginButton->setEmphasized(!copyable);
    m_beginButton->setEnabled(mayBegin);
    m_presentationButton->setEnabled(mayBegin);
}

void SystemTranslationView::refreshContent() {
    const bool copyable = m_state.canCopyResult();
    const std::optional<QString>& status = m_state.status();
    const bool showsResult = m_state.translatesInPlace() && copyable && m_state.result();
    m_resultView->showResult(m_state);
    m_resultView->setVisible(showsResult);
    m_placeholder->setVisible(!showsResult);
    if (!m_state.translatesInPlace()) {
        m_placeholder->show(L10n::translationSystemPresentationLabel(),
                            status.value_or(L10n::translationSystemPresentationHelp()),
                            m_state.statusDetail());
    } else if (!showsResult) {
        std::optional<QString> message;
        if (!status)
            message = m_state.sourceIsValid() ? L10n::translationEmptyHelp()
                                              : L10n::translationSourceUnavailable();
        m_placeholder->show(status.value_or(L10n::translationEmptyTitle()), message,
                            m_state.statusDetail());
    }
    m_statusLine->setVisible(copyable && status);
    m_statusLine->setText(status.value_or(QString()));
}

void SystemTranslationView::runRequest() {
    const std::optional<SystemTranslationRequest>& request = m_state.request();
    if (!request) {
        m_operation.reset();
        return;
    }
    if (m_operation && m_operation->id() == request->id)
        return;
    m_operation = std::make_unique<SystemTranslationOperation>(m_state, *request, m_service);
}

} // namespace vistrel
