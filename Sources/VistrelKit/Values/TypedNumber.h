#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vistrel {

// Numbers a user types into a field: read whole, in the C locale (a point as decimal
// separator, an optional sign and exponent), with nothing before or after them. Unlike the C
// library, no locale, no leading white space, no trailing junk and no hexadecimal form.
namespace TypedNumber {

// "inf" and "nan" read as such; whether they are acceptable is the caller's range rule.
std::optional<double> parse(QStringView text);

// As the C format "%g" in the C locale, whatever the process's locale: six significant
// digits, no trailing zeros ("0.32", "1024", "1e-05").
QString formatted(double value);

} // namespace TypedNumber

} // namespace vistrel
