#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace vistrel {

// The user's preferred languages as the locale environment gives them.
class LanguagePreference {
public:
    // Most preferred first: the entries of LANGUAGE, then the first of LC_ALL, LC_MESSAGES and
    // LANG that is set. The "C" and "POSIX" locales name no language and are left out.
    static QStringList fromEnvironment(
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // The first available language that a preference names, comparing language codes only
    // ("ko_KR.UTF-8" and "ko-KR" name "ko").
    static std::optional<QString> bestMatch(const QStringList& preferences,
                                            const QStringList& available);
};

} // namespace vistrel
