#include "App/Shell/ActivationPolicy.h"
#include "App/Shell/AppDelegate.h"
#include "App/Shell/CommandLine.h"
#include "Platform/Displays/ConnectedDisplays.h"

#include "VistrelKit/Foundation/ImageLimits.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace vistrel;

namespace {

QStringList processArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

void writeError(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// The probes that run without a delegate are not part of this build: each reports so in its
// verdict and fails.
[[noreturn]] void runUnavailableProbe() {
    const QJsonObject verdict{{"passed", false},
                              {"failure", "This probe is not part of this build."}};
    const QByteArray line = QJsonDocument(verdict).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
    std::exit(1);
}

} // namespace

int main(int argc, char* argv[]) {
    const CommandLine commandLine(processArguments(argc, argv));
    // The guard runs before the application object exists.
    if (const auto refusal = commandLine.displayGuardRefusal(connectedDisplayIDs())) {
        writeError(*refusal);
        return 64;
    }

    QApplication application(argc, argv);
    configureImageLimits();
    QApplication::setApplicationName(QStringLiteral("Vistrel"));
    QApplication::setApplicationVersion(QStringLiteral(VISTREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vistrel"));
    QApplication::setQuitOnLastWindowClosed(false);

    ActivationPolicy& policy = ActivationPolicy::shared();
    const bool delegateless = std::any_of(
        CommandLine::delegatelessProbes().begin(), CommandLine::delegatelessProbes().end(),
        [&](const QString& flag) { return commandLine.has(flag); });
    if (delegateless) {
        if (policy.set(ActivationPolicy::Kind::prohibited) &&
            policy.current() == ActivationPolicy::Kind::prohibited) {
            QTimer::singleShot(0, [] { runUnavailableProbe(); });
            return QApplication::exec();
        }
        writeError(QStringLiteral("Host rejected prohibited activation policy (reported %1); "
                                  "hidden probe stopped before constructing windows.\n")
                       .arg(int(policy.current()))
                       .toUtf8());
        return 1;
    }

    const std::shared_ptr<UserDefaults> defaults =
        UserDefaults::open(UserDefaults::standardFilePath());
    AppDelegate delegate(commandLine, AppDelegate::Environment::production(defaults));
    policy.set(commandLine.activationPolicy());
    QObject::connect(&delegate, &AppDelegate::launchEnded, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(0, &delegate, [&delegate, &commandLine] {
        // On Linux whatever the launch was asked to open arrives with the command line.
        delegate.openItems(commandLine.openItems());
        delegate.applicationDidFinishLaunching();
    });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             delegate.applicationDidBecomeActive();
                     });
    QApplication::exec();
    shutDownRuntime();
    return 0;
}
