#pragma once

#include <QString>

#include <vector>

namespace vistrel {

// The exact text a plain-text view shows. The view's document keeps every line break as a block
// break, so a CR LF pair is one document position there and two UTF-16 units here; every other
// character is one of each. Edits the document reports are applied here without touching the
// breaks and characters they did not change, so CR LF, lone CR and LF, U+2028 and U+00A0 come
// back exactly as they went in.
class ExactPlainText {
public:
    const QString& text() const { return m_text; }
    void setText(QString text);

    qsizetype documentLength() const { return m_text.size() - qsizetype(m_pairs.size()); }
    // The UTF-16 offset of a document position.
    qsizetype offset(qsizetype position) const;
    // The document position of a UTF-16 offset; inside a CR LF pair, the pair's position.
    qsizetype position(qsizetype offset) const;

    // A change of the document: at `position`, `removed` positions gave way to `added`, the
    // document's text of the new positions with block breaks as U+2029.
    void replace(qsizetype position, qsizetype removed, const QString& added);

    // How the document holds a character: the breaks are block breaks.
    static bool isDocumentBreak(QChar character);

private:
    void indexPairs();

    QString m_text;
    // The document positions of the CR LF pairs, ascending.
    std::vector<qsizetype> m_pairs;
};

} // namespace vistrel
