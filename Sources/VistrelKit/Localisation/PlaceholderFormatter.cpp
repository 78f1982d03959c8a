#include "VistrelKit/Localisation/PlaceholderFormatter.h"

namespace vistrel {

namespace {

// Longest position written in a placeholder; more digits cannot name a real value.
constexpr qsizetype maximumPositionDigits = 4;

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Walks the text once, handing literal runs and placeholders to the two callbacks.
template <class Literal, class Placeholder>
void scan(QStringView text, Literal&& literal, Placeholder&& placeholder) {
    qsizetype nextSequential = 0;
    qsizetype runStart = 0;
    qsizetype i = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart)
            literal(text.sliced(runStart, end - runStart));
    };
    while (i < text.size()) {
        if (text[i] != u'%' || i + 1 == text.size()) {
            ++i;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'%') {
            flush(i + 1); // keeps one of the two percent signs
            i += 2;
            runStart = i;
            continue;
        }
        if (next == u'@') {
            flush(i);
            placeholder(nextSequential++, text.sliced(i, 2));
            i += 2;
            runStart = i;
            continue;
        }
        qsizetype end = i + 1;
        qsizetype position = 0;
        while (end < text.size() && end - i <= maximumPositionDigits && isAsciiDigit(text[end])) {
            position = position * 10 + (text[end].unicode() - u'0');
            ++end;
        }
        const bool positional = end > i + 1 && position > 0 && end + 1 < text.size() &&
                                text[end] == u'$' && text[end + 1] == u'@';
        if (!positional) {
            ++i;
            continue;
        }
        flush(i);
        placeholder(position - 1, text.sliced(i, end + 2 - i));
        i = end + 2;
        runStart = i;
    }
    flush(text.size());
}

} // namespace

QString PlaceholderFormatter::format(QStringView text, const QStringList& values) {
    QString result;
    result.reserve(text.size());
    scan(
        text, [&](QStringView run) { result += run; },
        [&](qsizetype index, QStringView written) {
            result += index < values.size() ? QStringView(values[index]) : written;
        });
    return result;
}

std::vector<qsizetype> PlaceholderFormatter::placeholderIndices(QStringView text) {
    std::vector<qsizetype> indices;
    scan(
        text, [](QStringView) {}, [&](qsizetype index, QStringView) { indices.push_back(index); });
    return indices;
}

} // namespace vistrel
