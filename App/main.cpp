#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Probes/ProductProbes.h"
#include "App/Shell/ActivationPolicy.h"
#include "App/Shell/AppDelegate.h"
#include "App/Shell/CommandLine.h"
#include "App/Shell/FunctionalProbe.h"
#include "App/Shell/QtTranslations.h"
#include "App/Shell/TerminationRequests.h"
#include "App/Sound/ProductFeedback.h"
#include "Platform/Displays/ConnectedDisplays.h"
#include "Platform/Memory/HeapPolicy.h"

#include "VistrelKit/Foundation/ImageLimits.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <unistd.h>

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

// A probe run under an identity of its own keeps its settings apart from the user's.
QString settingsFilePath(const CommandLine& commandLine) {
    const QString identity = commandLine.bundleIdentifier();
    if (identity == QLatin1String(CommandLine::productIdentifier))
        return UserDefaults::standardFilePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vistrel/Probes/") + identity + QStringLiteral("/defaults.json");
}

AppDelegate::Environment productEnvironment(const CommandLine& commandLine,
                                            std::shared_ptr<UserDefaults> defaults,
                                            std::optional<QString>& relaunch) {
    AppDelegate::Environment environment = AppDelegate::Environment::production(defaults);
    environment.probes = productProbes(commandLine, std::move(defaults));
    environment.relaunchAfterQuit = [&relaunch](const QString& program) { relaunch = program; };
    return environment;
}

// An installed update starts its new program in this process's place, once everything of the
// old one has ended; the status stays the old one's when that fails.
int relaunchOrReturn(const std::optional<QString>& program, int status) {
    if (!program)
        return status;
    const QByteArray path = QFile::encodeName(*program);
    ::execl(path.constData(), path.constData(), static_cast<char*>(nullptr));
    writeError("Ombrix update: relaunch failed: " + QByteArray(std::strerror(errno)) + '\n');
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    HeapPolicy::returnLargeBlocksToSystem();
    const CommandLine commandLine(processArguments(argc, argv));
    // The guard runs before the application object exists.
    if (const auto refusal = commandLine.displayGuardRefusal(connectedDisplayIDs())) {
        writeError(*refusal);
        return 64;
    }

    QApplication application(argc, argv);
    configureImageLimits();
    ChromePopupLook::install();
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
            // The probes that run without a delegate are not part of this build.
            QTimer::singleShot(0, [] {
                FunctionalProbe::finish(FunctionalProbe::unavailable(),
                                        ActivationPolicy::shared().isHiddenRun(),
                                        [](int status) { QCoreApplication::exit(status); });
            });
            return QApplication::exec();
        }
        writeError(QStringLiteral("Host rejected prohibited activation policy (reported %1); "
                                  "hidden probe stopped before constructing windows.\n")
                       .arg(int(policy.current()))
                       .toUtf8());
        return 1;
    }

    const std::shared_ptr<UserDefaults> defaults =
        UserDefaults::open(settingsFilePath(commandLine));
    ProductFeedback::install(ProductFeedback::Host::production(defaults));
    const std::unique_ptr<QTranslator> qtTexts = loadQtTranslations(L10n::language());
    if (qtTexts)
        QCoreApplication::installTranslator(qtTexts.get());
    // Destroyed before the runtime shuts down: the clean-up of its windows posts jobs.
    std::optional<QString> relaunch;
    auto delegate = std::make_unique<AppDelegate>(
        commandLine, productEnvironment(commandLine, defaults, relaunch));
    policy.set(commandLine.activationPolicy());
    QObject::connect(
        delegate.get(), &AppDelegate::launchEnded, &application, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    QTimer::singleShot(0, delegate.get(), [delegate = delegate.get(), &commandLine] {
        // On Linux whatever the launch was asked to open arrives with the command line.
        delegate->openItems(commandLine.openItems());
        delegate->applicationDidFinishLaunching();
    });
    TerminationRequests terminationRequests;
    QObject::connect(&terminationRequests, &TerminationRequests::requested, delegate.get(),
                     &AppDelegate::terminateUnattended);
    QObject::connect(&terminationRequests, &TerminationRequests::timeLimitPassed, &application,
                     [] { QCoreApplication::exit(1); });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, delegate.get(),
                     [delegate = delegate.get()](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             delegate->applicationDidBecomeActive();
                     });
    const int status = QApplication::exec();
    delegate.reset();
    // Windows closed with deleteLater go now, while their tasks can still be cancelled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Settings are written off the interface's thread: the last changes reach the file here.
    if (const auto saved = defaults->flush(); !saved)
        qWarning("vistrel: settings not saved: %s",
                 saved.error().file ? qPrintable(saved.error().file->message()) : "refused");
    shutDownRuntime();
    return relaunchOrReturn(relaunch, status);
}
