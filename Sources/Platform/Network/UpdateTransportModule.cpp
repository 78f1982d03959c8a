#include "Platform/Network/UpdateTransportModule.h"

#include "Platform/Network/NetworkUpdateTransport.h"
#include "VistrelKit/Diagnostics/Logger.h"
#include "VistrelKit/Foundation/ShippedResources.h"

#include <QLibrary>

namespace vistrel::UpdateTransportModule {

namespace {

class UnreachableTransfer final : public UpdateTransfer {};

class ModuleUpdateTransport final : public UpdateTransport {
public:
    ModuleUpdateTransport(QByteArray extraAuthorities, QString modulePath)
        : m_extraAuthorities(std::move(extraAuthorities))
        , m_modulePath(std::move(modulePath)) {}

    std::unique_ptr<UpdateTransfer> fetch(const QUrl& url, qint64 maximumBytes,
                                          Handlers handlers) override {
        if (!m_loaded && !m_failed)
            load();
        if (!m_loaded) {
            handlers.finished(failure(UpdateFailure::unreachable));
            return std::make_unique<UnreachableTransfer>();
        }
        return m_loaded->fetch(url, maximumBytes, std::move(handlers));
    }

private:
    void load() {
        // Never unloaded: replies it made may be deleted later by the event loop.
        QLibrary module(m_modulePath);
        const auto makeTransport = reinterpret_cast<NetworkUpdateTransport::Factory>(
            module.resolve(NetworkUpdateTransport::factoryName));
        if (!makeTransport) {
            m_failed = true;
            Logger("Updates").error("no update transport: " + module.errorString().toStdString());
            return;
        }
        m_loaded.reset(makeTransport(m_extraAuthorities));
    }

    const QByteArray m_extraAuthorities;
    const QString m_modulePath;
    std::unique_ptr<UpdateTransport> m_loaded;
    bool m_failed = false;
};

} // namespace

QString defaultPath() {
    return ShippedResources::module(QStringLiteral("vistrel-update-network.so"));
}

std::unique_ptr<UpdateTransport> make(QByteArray extraAuthorities, const QString& modulePath) {
    return std::make_unique<ModuleUpdateTransport>(std::move(extraAuthorities), modulePath);
}

} // namespace vistrel::UpdateTransportModule
