#include "VistrelKit/Values/TypedNumber.h"

#include <charconv>

namespace vistrel::TypedNumber {

std::optional<double> parse(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    // Anything outside ASCII is no part of a number; Latin-1 keeps the length one to one.
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // from_chars takes no leading plus sign; the typed form may have one.
    const char* start = begin;
    if (*start == '+' && end - start > 1 && start[1] != '-' && start[1] != '+')
        ++start;
    double value = 0;
    const auto [stop, error] = std::from_chars(start, end, value, std::chars_format::general);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

QString formatted(double value) {
    // "%g" without the C library: printf follows LC_NUMERIC, which the application takes from
    // the user's locale, and a German one would write "0,25", which `parse` then refuses.
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
}

} // namespace vistrel::TypedNumber
