#include "App/Text/TextController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Text/ShotTextWindow.h"
#include "App/Text/SourceTextView.h"
#include "App/Text/TextPlaceholderStack.h"
#include "App/Text/TextProgressSpinner.h"
#include "App/Text/TextRegionPreview.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vistrel {

namespace {

constexpr double textViewFontSize = 14;

QLabel* textWindowLabel(const QString& text, double size, bool secondary,
                        QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setFont(ChromeFont::interface(size, weight));
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* wrappingLabel(double size, bool secondary, QFont::Weight weight = QFont::Normal) {
    QLabel* label = textWindowLabel({}, size, secondary, weight);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// At most `lines` lines of the label's font.
void limitLines(QLabel* label, int lines) {
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines);
}

QWidget* flexibleSpace() {
    auto* space = new QWidget;
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return space;
}

QHBoxLayout* rowLayout(QWidget* row, int spacing) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

void TextController::makeControls() {
    m_languageFallbackNotice = wrappingLabel(12, true);
    m_languageFallbackNotice->setText(L10n::textLanguageUnavailable());
    m_dimensions = textWindowLabel({}, 11, true);
    m_dimensions->setFont(ChromeFont::tabularDigits(11));
    m_qrSummary = textWindowLabel({}, 11, true);
    m_status = wrappingLabel(12, true);
    m_placeholderTitle = wrappingLabel(14, false, QFont::Medium);
    m_placeholderMessage = wrappingLabel(12, true);
    m_language = new KeyboardPopUpButton;
    m_preserveLines = new QCheckBox(L10n::textPreserveLineBreaks());
    m_regionToggle = new QCheckBox(L10n::textUseRegion());
    m_reextract = new ChromeTextButton(L10n::textReextract());
    m_saveTextButton = new ChromeTextButton(L10n::textSaveStored());
    m_copyQRButton = new ChromeTextButton(L10n::textCopyQR());
    m_copyButton = new ChromeTextButton(L10n::textCopyAll());
    m_cancelButton = new ChromeTextButton(L10n::cancel());
    m_preciseRegionButton = new ChromeTextButton(L10n::uiPreciseRegion());
    m_progress = new TextProgressSpinner;
    m_regionPreview = new TextRegionPreview;
    m_textView = new SourceTextView;
    m_sourcePlaceholder = new TextPlaceholderStack;
    m_preciseRegionRow = new QWidget;
    m_statusRow = new QWidget;
}

void TextController::configureUI(QWidget& window) {
    m_dimensions->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_dimensions->setAccessibleName(QStringLiteral("text.image"));
    m_dimensions->setObjectName(QStringLiteral("text.image"));
    fillLanguageMenu();

    window.setBackgroundRole(QPalette::Base);
    auto* stack = new QVBoxLayout(&window);
    stack->setContentsMargins(20, 16, 20, 16);
    stack->setSpacing(16);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(10);
    columnLayout->addWidget(sourceHeaderRow());
    columnLayout->addWidget(languageRow());
    m_languageFallbackNotice->setObjectName(QStringLiteral("text.language.fallback"));
    columnLayout->addWidget(m_languageFallbackNotice);
    columnLayout->addWidget(regionRow());
    columnLayout->addWidget(regionFieldsRow());
    columnLayout->addWidget(imageAndTextRow(), 1);
    columnLayout->addWidget(optionsRow());
    columnLayout->addWidget(storedTextRow());
    auto* statusLayout = rowLayout(m_statusRow, 8);
    statusLayout->addWidget(m_status, 1, Qt::AlignVCenter);
    columnLayout->addWidget(m_statusRow);

    // The translation panel shares the height below the text; its slot stays hidden while the
    // panel has no view.
    m_translationDivider = Chrome::divider(1);
    m_translationDivider->setFixedHeight(1);
    m_translationDivider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_translationSlot = new QWidget;
    auto* slotLayout = new QVBoxLayout(m_translationSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(column, 1);
    stack->addWidget(m_translationDivider);
    stack->addWidget(m_translationSlot, 1);
    m_translationDivider->hide();
    m_translationSlot->hide();

    wireControls();
    m_language->setFocus(Qt::OtherFocusReason);
    updateControls();
}

QWidget* TextController::sourceHeaderRow() {
    auto* row = new QWidget;
    auto* layout = rowLayout(row, 12);
    layout->addWidget(textWindowLabel(L10n::textSource(), 14, false, QFont::DemiBold), 0,
                      Qt::AlignVCenter);
    layout->addWidget(flexibleSpace());
    m_copyButton->setAccessibleName(L10n::textCopyAll());
    m_copyButton->setObjectName(QStringLiteral("text.copy"));
    layout->addWidget(m_copyButton, 0, Qt::AlignVCenter);
    return row;
}

QWidget* TextController::languageRow() {
    auto* row = new QWidget;
    auto* layout = rowLayout(row, 10);
    layout->addWidget(textWindowLabel(L10n::textLanguage(), 12, true), 0, Qt::AlignVCenter);
    m_language->setFont(ChromeFont::interface(12));
    m_language->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_language->setToolTip(L10n::textLanguageAutomatic());
    m_language->setAccessibleName(L10n::textLanguage());
    m_language->setAccessibleDescription(L10n::textLanguageAutomatic());
    m_language->setObjectName(QStringLiteral("text.language"));
    m_language->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(m_language, 0, Qt::AlignVCenter);
    layout->addWidget(flexibleSpace());
    m_reextract->setObjectName(QStringLiteral("text.reextract"));
    m_cancelButton->setObjectName(QStringLiteral("text.cancel"));
    layout->addWidget(m_reextract, 0, Qt::AlignVCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignVCenter);
    layout->insertWidget(3, m_progress, 0, Qt::AlignVCenter);
    return row;
}

QWidget* TextController::regionRow() {
    auto* row = new QWidget;
    auto* layout = rowLayout(row, 8);
    m_regionToggle->setObjectName(QStringLiteral("text.region.enabled"));
    layout->addWidget(m_regionToggle, 0, Qt::AlignVCenter);
    layout->addWidget(flexibleSpace());
    layout->addWidget(m_preciseRegionButton, 0, Qt::AlignVCenter);
    return row;
}

QWidget* TextController::regionFieldsRow() {
    auto* layout = rowLayout(m_preciseRegionRow, 6);
    // Plain decimal numbers in the C locale, read back exactly as shown.
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*"));
    const QString initial[] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                               QStringLiteral("1")};
    int index = 0;
    for (const char* letter : {"X", "Y", "W", "H"}) {
        const QString name = QString::fromLatin1(letter);
        QLabel* label = textWindowLabel(name, 11, true);
        label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        auto* field = new QLineEdit(initial[index++]);
        field->setFont(ChromeFont::tabularDigits(11));
        field->setFixedWidth(65);
        field->setValidator(new QRegularExpressionValidator(number, field));
        field->setAccessibleName(name);
        field->setObjectName(QStringLiteral("text.region.") + name.toLower());
        layout->addWidget(label);
        layout->addWidget(field);
        m_regionFields.push_back(field);
    }
    layout->addStretch(1);
    m_preciseRegionRow->hide();
    return m_preciseRegionRow;
}

QWidget* TextController::imageAndTextRow() {
    auto* row = new QWidget;
    auto* layout = rowLayout(row, 12);
    m_regionPreview->setFixedWidth(160);
    m_regionPreview->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_regionPreview->setAccessibleName(L10n::uiRegionImage());
    layout->addWidget(m_regionPreview);
    layout->addWidget(textSurface(), 1);
    return row;
}

QWidget* TextController::textSurface() {
    auto* surface = new ChromeSurfaceView(ChromeSurfaceView::Kind::context);
    surface->setDrawsBorder(true);
    surface->setMinimumHeight(120);
    surface->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QGridLayout(surface);
    layout->setContentsMargins(1, 1, 1, 1);

    m_textView->textController = this;
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setBackgroundVisible(false);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setAutoFillBackground(false);
    m_textView->setFont(ChromeFont::interface(textViewFontSize));
    m_textView->setUndoRedoEnabled(true);
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setTextInsets(16, 14);
    m_textView->document()->setDocumentMargin(0);
    m_textView->setAccessibleName(L10n::textSource());
    m_textView->setObjectName(QStringLiteral("text.source"));
    layout->addWidget(m_textView, 0, 0);

    auto* placeholder = new QVBoxLayout(m_sourcePlaceholder);
    placeholder->setContentsMargins(15, 15, 15, 0);
    placeholder->setSpacing(8);
    limitLines(m_placeholderTitle, 3);
    limitLines(m_placeholderMessage, 4);
    placeholder->addWidget(m_placeholderTitle);
    placeholder->addWidget(m_placeholderMessage);
    layout->addWidget(m_sourcePlaceholder, 0, 0, Qt::AlignTop);
    return surface;
}

QWidget* TextController::optionsRow() {
    auto* row = new QWidget;
    auto* layout = rowLayout(row, 12);
    m_preserveLines->setFont(ChromeFont::interface(12));
    m_preserveLines->setChecked(true);
    m_preserveLines->setObjectName(QStringLiteral("text.preserve-lines"));
    layout->addWidget(m_preserveLines, 0, Qt::AlignVCenter);
    layout->addWidget(flexibleSpace());
    layout->addWidget(m_dimensions, 1, Qt::AlignVCenter | Qt::AlignRight);
    m_dimensions->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

QWidget* TextController::storedTextRow() {
    auto* row = new QWidget;
    auto* layout = rowLayout(row, 8);
    m_saveTextButton->setObjectName(QStringLiteral("text.store.save"));
    m_copyQRButton->setObjectName(QStringLiteral("text.qr.copy"));
    m_qrSummary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_saveTextButton, 0, Qt::AlignVCenter);
    layout->addWidget(m_qrSummary, 1, Qt::AlignVCenter);
    layout->addWidget(m_copyQRButton, 0, Qt::AlignVCenter);
    return row;
}

void TextController::fillLanguageMenu() {
    m_language->addItem(L10n::textLanguageAutomaticShort());
    for (const auto& entry : m_languages.preferred)
        m_language->addItem(entry.name, entry.identifier);
    if (!m_languages.remaining.empty()) {
        m_language->insertSeparator(m_language->count());
        for (const auto& entry : m_languages.remaining)
            m_language->addItem(entry.name, entry.identifier);
    }
    std::optional<QString> saved;
    if (!m_isSyntheticPreview) {
        if (ShotController* shot = m_shot; shot && shot->workspace())
            saved = shot->workspace()->defaults().string(languageKey);
    }
    const TextRecognitionLanguages::Resolution resolved = m_languages.resolve(saved);
    selectLanguage(resolved.identifier);
    m_languageFallbackNotice->setVisible(resolved.fellBack);
    if (resolved.fellBack) {
        if (ShotController* shot = m_shot; shot && shot->workspace())
            (void)shot->workspace()->defaults().remove(languageKey);
    }
}

void TextController::wireControls() {
    connect(m_language, &QComboBox::activated, this, [this] { languageChanged(); });
    connect(m_preserveLines, &QCheckBox::clicked, this, [this] { lineBreaksChanged(); });
    connect(m_reextract, &QAbstractButton::clicked, this, [this] { extractAgain(); });
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { cancelAction(); });
    connect(m_regionToggle, &QCheckBox::clicked, this, [this] { regionChanged(); });
    for (QLineEdit* field : m_regionFields)
        connect(field, &QLineEdit::editingFinished, this, [this] { regionChanged(); });
    connect(m_preciseRegionButton, &QAbstractButton::clicked, this,
            [this] { togglePreciseRegion(); });
    connect(m_saveTextButton, &QAbstractButton::clicked, this, [this] { saveStoredText(); });
    connect(m_copyQRButton, &QAbstractButton::clicked, this, [this] { chooseQR(m_copyQRButton); });
    connect(m_copyButton, &QAbstractButton::clicked, this, [this] { copyAll(); });
    connect(m_textView, &SourceTextView::exactTextChanged, this, [this] { textDidChange(); });
    connect(m_regionPreview, &TextRegionPreview::regionSelected, this,
            [this](const PixelRect& region) { regionDragged(region); });
}

} // namespace vistrel
