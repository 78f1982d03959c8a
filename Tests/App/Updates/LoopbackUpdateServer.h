#pragma once

// A loopback HTTPS server for the updater's tests: a certificate of its own, made at test time
// by openssl and trusted only by the transport the test builds, and fixed answers by path.

#include <QByteArray>
#include <QDir>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace vistrel::testing {

class LoopbackUpdateServer {
public:
    // Answers by path; a missing path is a 404.
    QMap<QString, QByteArray> files;
    int requests = 0;

    LoopbackUpdateServer() {
        const QString key = m_folder.filePath(QStringLiteral("key.pem"));
        const QString certificate = m_folder.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", key, "-out", certificate, "-days", "2", "-subj",
                       "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        openssl.waitForFinished(30'000);
        QFile pem(certificate);
        if (pem.open(QIODevice::ReadOnly))
            m_authority = pem.readAll();
        QFile keyFile(key);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (keyFile.open(QIODevice::ReadOnly))
            tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        tls.setLocalCertificate(QSslCertificate(m_authority));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(static_cast<QSslSocket*>(socket));
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    bool isReady() const { return m_server.isListening() && !m_authority.isEmpty(); }
    // The certificate, which the test's transport trusts.
    const QByteArray& authority() const { return m_authority; }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("https://localhost:%1/%2").arg(m_server.serverPort()).arg(path));
    }

private:
    void serve(QSslSocket* socket) {
        socket->setParent(&m_server);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            m_pending[socket] += socket->readAll();
            if (!m_pending[socket].contains("\r\n\r\n"))
                return;
            const QByteArray request = m_pending.take(socket);
            const QString path = QString::fromLatin1(request.split(' ').value(1)).mid(1);
            ++requests;
            const auto file = files.constFind(path);
            const QByteArray status = file == files.constEnd() ? "404 Not Found" : "200 OK";
            const QByteArray body = file == files.constEnd() ? QByteArray() : *file;
            socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTemporaryDir m_folder;
    QByteArray m_authority;
    QSslServer m_server;
    QMap<QSslSocket*, QByteArray> m_pending;
};

} // namespace vistrel::testing
