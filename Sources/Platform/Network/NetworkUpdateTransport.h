#pragma once

#include "Platform/Network/UpdateTransport.h"

#include <QByteArray>

#include <memory>

class QNetworkAccessManager;

namespace vistrel {

// The transport over Qt Network, built as a module of its own (UpdateTransportModule) that
// needs nothing of the program but Qt: linked in, Qt Network and the TLS libraries would load,
// and stay in memory, at every start of an application that checks for updates rarely.
class NetworkUpdateTransport final : public UpdateTransport {
public:
    // `extraAuthorities` (PEM) are trusted beside the system's certificate authorities; empty
    // in the program, a test's own authority in tests.
    explicit NetworkUpdateTransport(const QByteArray& extraAuthorities);
    ~NetworkUpdateTransport() override;

    using Factory = UpdateTransport* (*)(const QByteArray& extraAuthorities);
    static constexpr const char* factoryName = "vistrelMakeUpdateTransport";

    std::unique_ptr<UpdateTransfer> fetch(const QUrl& url, qint64 maximumBytes,
                                          Handlers handlers) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    QByteArray m_extraAuthorities;
};

} // namespace vistrel
