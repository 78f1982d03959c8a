#include "Platform/Network/NetworkUpdateTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace vistrel {

namespace {

constexpr int timeoutMilliseconds = 60'000;

bool isSecure(const QUrl& url) {
    return url.isValid() && url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
}

class NetworkUpdateTransfer final : public UpdateTransfer {
public:
    NetworkUpdateTransfer(QNetworkReply* reply, qint64 maximumBytes,
                          UpdateTransport::Handlers handlers)
        : m_reply(reply)
        , m_maximumBytes(maximumBytes)
        , m_handlers(std::move(handlers)) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { announce(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { take(); });
        QObject::connect(reply, &QNetworkReply::redirected, reply, [this](const QUrl& target) {
            if (!isSecure(target))
                finish(failure(UpdateFailure::insecureAddress));
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] { complete(); });
    }

    ~NetworkUpdateTransfer() override {
        if (m_reply) {
            m_reply->disconnect();
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void announce() {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && m_handlers.expectedLength)
            m_handlers.expectedLength(length.toLongLong());
    }

    void take() {
        m_body += m_reply->readAll();
        if (m_body.size() > m_maximumBytes) {
            finish(failure(UpdateFailure::sizeMismatch));
            return;
        }
        if (m_handlers.received)
            m_handlers.received(m_body.size());
    }

    void complete() {
        if (!m_reply)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            finish(failure(UpdateFailure::unreachable));
            return;
        }
        m_body += m_reply->readAll();
        if (m_body.size() > m_maximumBytes)
            finish(failure(UpdateFailure::sizeMismatch));
        else
            finish(std::move(m_body));
    }

    // Reports once and lets the reply go. The handler may destroy this transfer, so nothing
    // of it is touched after the call.
    void finish(Result<QByteArray, UpdateFailure> result) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
        const auto finished = std::move(m_handlers.finished);
        finished(std::move(result));
    }

    QPointer<QNetworkReply> m_reply;
    const qint64 m_maximumBytes;
    UpdateTransport::Handlers m_handlers;
    QByteArray m_body;
};

// Stands for a fetch that failed before it began.
class FailedUpdateTransfer final : public UpdateTransfer {};

} // namespace

NetworkUpdateTransport::NetworkUpdateTransport(const QByteArray& extraAuthorities)
    : m_network(std::make_unique<QNetworkAccessManager>())
    , m_extraAuthorities(extraAuthorities) {
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setTransferTimeout(timeoutMilliseconds);
}

NetworkUpdateTransport::~NetworkUpdateTransport() = default;

std::unique_ptr<UpdateTransfer> NetworkUpdateTransport::fetch(const QUrl& url, qint64 maximumBytes,
                                                              Handlers handlers) {
    if (!isSecure(url)) {
        handlers.finished(failure(UpdateFailure::insecureAddress));
        return std::make_unique<FailedUpdateTransfer>();
    }
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_extraAuthorities.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromData(m_extraAuthorities, QSsl::Pem));
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    return std::make_unique<NetworkUpdateTransfer>(m_network->get(request), maximumBytes,
                                                   std::move(handlers));
}

} // namespace vistrel

extern "C" Q_DECL_EXPORT vistrel::UpdateTransport*
vistrelMakeUpdateTransport(const QByteArray& extraAuthorities) {
    return new vistrel::NetworkUpdateTransport(extraAuthorities);
}
