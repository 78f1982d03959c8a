#include "App/Text/ExactPlainText.h"

#include <algorithm>

namespace vistrel {

namespace {

constexpr QChar documentBreak = QChar::ParagraphSeparator;

bool isPairAt(const QString& text, qsizetype index) {
    return index + 1 < text.size() && text[index] == u'\r' && text[index + 1] == u'\n';
}

} // namespace

bool ExactPlainText::isDocumentBreak(QChar character) {
    return character == u'\n' || character == u'\r' || character == documentBreak;
}

void ExactPlainText::setText(QString text) {
    m_text = std::move(text);
    indexPairs();
}

void ExactPlainText::indexPairs() {
    m_pairs.clear();
    for (qsizetype index = 0; index + 1 < m_text.size(); ++index) {
        if (isPairAt(m_text, index)) {
            m_pairs.push_back(index - qsizetype(m_pairs.size()));
            ++index;
        }
    }
}

qsizetype ExactPlainText::offset(qsizetype position) const {
    const auto before = std::lower_bound(m_pairs.begin(), m_pairs.end(), position);
    return position + qsizetype(before - m_pairs.begin());
}

qsizetype ExactPlainText::position(qsizetype offset) const {
    // Pair i starts at offset m_pairs[i] + i; an offset past its CR counts it.
    qsizetype low = 0;
    qsizetype high = qsizetype(m_pairs.size());
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (m_pairs[std::size_t(middle)] + middle + 1 <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    return offset - low;
}

void ExactPlainText::replace(qsizetype position, qsizetype removed, const QString& added) {
    position = std::clamp<qsizetype>(position, 0, documentLength());
    removed = std::clamp<qsizetype>(removed, 0, documentLength() - position);
    const qsizetype start = offset(position);
    const qsizetype end = offset(position + removed);
    // A document reports wider changes than it made (a whole block, the whole text): keep the
    // units at both ends that still show as they did.
    qsizetype head = start;
    qsizetype addedHead = 0;
    while (head < end && addedHead < added.size()) {
        const bool pair = isPairAt(m_text, head);
        const QChar shown = pair || isDocumentBreak(m_text[head]) ? documentBreak : m_text[head];
        if (shown != added[addedHead])
            break;
        head += pair ? 2 : 1;
        ++addedHead;
    }
    qsizetype tail = end;
    qsizetype addedTail = added.size();
    while (tail > head && addedTail > addedHead) {
        const bool pair = tail - 2 >= head && isPairAt(m_text, tail - 2);
        const QChar last = m_text[tail - 1];
        const QChar shown = pair || isDocumentBreak(last) ? documentBreak : last;
        if (shown != added[addedTail - 1])
            break;
        tail -= pair ? 2 : 1;
        --addedTail;
    }
    QString inserted = added.mid(addedHead, addedTail - addedHead);
    // A break typed or pasted into the view is a line feed.
    inserted.replace(documentBreak, u'\n');
    const qsizetype headPosition = this->position(head);
    const qsizetype tailPosition = this->position(tail);
    m_text.replace(head, tail - head, inserted);
    // The document's text holds no CR, so the inserted units hold no pair: the pairs before
    // the change stay, those after it move. Only a lone CR meeting a LF at a seam makes a new
    // pair, and then the text is indexed again.
    const auto seamPairs = [this](qsizetype seam) {
        return seam > 0 && seam < m_text.size() && isPairAt(m_text, seam - 1);
    };
    if (seamPairs(head) || seamPairs(head + inserted.size())) {
        indexPairs();
        return;
    }
    const auto first = std::lower_bound(m_pairs.begin(), m_pairs.end(), headPosition);
    const auto after = std::lower_bound(first, m_pairs.end(), tailPosition);
    const qsizetype shift = inserted.size() - (tailPosition - headPosition);
    for (auto moved = after; moved != m_pairs.end(); ++moved)
        *moved += shift;
    m_pairs.erase(first, after);
}

} // namespace vistrel
