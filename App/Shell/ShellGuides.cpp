#include "App/Shell/ShellGuides.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

namespace {

QString kindText(GuideError::Kind kind, QString description) {
    switch (kind) {
    case GuideError::Kind::invalid:
        return L10n::guideInvalid();
    case GuideError::Kind::capacity:
        return L10n::guideCapacity();
    case GuideError::Kind::unsupportedVersion:
        return L10n::guideFutureVersion();
    case GuideError::Kind::other:
        break;
    }
    return description;
}

} // namespace

GuideError::GuideError(Kind kind, QString description)
    : DescribedError(kindText(kind, std::move(description)))
    , m_kind(kind) {
}

} // namespace vistrel
