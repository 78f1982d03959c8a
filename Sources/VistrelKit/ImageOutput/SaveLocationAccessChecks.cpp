// The save location's own checks: grants on fixture URLs whose ends are only recorded, so no
// file or permission is touched.

#include "VistrelKit/ImageOutput/SaveLocationAccess.h"

#include <vector>

namespace vistrel {

std::map<QString, bool> SaveLocationAccess::runFunctionalChecks() {
    const QUrl first(QStringLiteral("file:///fixture/parent/../chosen.mp4?grant=original#scope"));
    const QUrl second(QStringLiteral("file:///fixture/new.gif?grant=second"));
    auto stops = std::make_shared<std::vector<QUrl>>();
    const auto grant = [stops](const QUrl& url) {
        return std::make_unique<SaveLocationAccess>(
            url, [stops](const QUrl& ended) { stops->push_back(ended); });
    };
    const auto stopCount = [stops] { return stops->size(); };

    auto document = grant(first);
    auto operation = document->retain();
    auto child = operation ? operation->retain() : nullptr;
    if (!operation || !child)
        return {{QStringLiteral("implicit_scope_handles_created"), false}};

    std::map<QString, bool> result;
    result[QStringLiteral("implicit_grant_constructor_and_retains_do_not_restart_scope")] =
        stops->empty() && document->url() == first && operation->url() == first &&
        child->url() == first;

    document->release();
    document->release();
    result[QStringLiteral("implicit_document_release_is_idempotent_and_cannot_retain_again")] =
        !document->retain() && stops->empty();

    operation->release();
    result[QStringLiteral("implicit_inflight_child_survives_document_and_operation_release")] =
        stops->empty() && child->url().toString() == first.toString();

    child->release();
    child->release();
    result[QStringLiteral("implicit_last_release_stops_exact_original_url_once")] =
        stopCount() == 1 && stops->at(0).toString() == first.toString() && !child->retain();

    auto secondDocument = grant(first);
    auto retained = secondDocument->retain();
    secondDocument.reset();
    result[QStringLiteral("implicit_document_deinit_keeps_inflight_grant_alive")] =
        stopCount() == 1 && retained && retained->url() == first;

    retained.reset();
    result[QStringLiteral("implicit_last_handle_deinit_stops_once")] = stopCount() == 2;

    auto thirdDocument = grant(first);
    auto write = thirdDocument->retain();
    auto replacing = grant(second);
    thirdDocument->release();
    thirdDocument.reset();
    result[QStringLiteral("implicit_replacing_document_destination_preserves_old_write")] =
        stopCount() == 2 && write && write->url() == first;

    replacing->release();
    replacing.reset();
    result[QStringLiteral("implicit_new_destination_release_does_not_end_old_write")] =
        stopCount() == 3 && stops->at(2) == second;

    if (write)
        write->release();
    result[QStringLiteral("implicit_each_independent_grant_balances_exactly_once")] =
        stopCount() == 4 && stops->at(3).toString() == first.toString();
    return result;
}

} // namespace vistrel
