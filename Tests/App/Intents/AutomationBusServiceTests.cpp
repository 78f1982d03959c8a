#include "App/Intents/AppAutomationBridge.h"
#include "App/Intents/AutomationBusService.h"

#include "VistrelKit/Automation/AutomationCommandRouter.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Action = AutomationRequest::Action;
using Status = AutomationResponse::Status;

struct BusAnswer {
    bool succeeded = false;
    QString output;
};

// The intents as another program calls them: gdbus on the private session bus of the test run.
class AutomationBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("VISTREL_PRIVATE_BUS") != u"1")
            GTEST_SKIP() << "runs only on the private bus of its own test entry";
        ASSERT_TRUE(service.publish());
        AppAutomationBridge::router = &router;
    }
    void TearDown() override { AppAutomationBridge::router = nullptr; }

    // Calls `method` with one a{sv} argument when given, in a second process, while this one
    // serves the call.
    BusAnswer call(const QString& method, const std::optional<QString>& parameters = {}) {
        QStringList arguments{"call",          "--session",
                              "--dest",        AutomationBusService::serviceName,
                              "--object-path", AutomationBusService::objectPath,
                              "--method",      "com.brennick.vistrel.Automation." + method};
        if (parameters)
            arguments.append(*parameters);
        QProcess gdbus;
        gdbus.start("gdbus", arguments);
        runUntil([&] { return gdbus.state() == QProcess::NotRunning; });
        const bool succeeded = gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0;
        return {succeeded, QString::fromUtf8(succeeded ? gdbus.readAllStandardOutput()
                                                       : gdbus.readAllStandardError())
                               .trimmed()};
    }

    Task<AutomationResponse> handle(AutomationRequest request) {
        received.push_back(request);
        co_return answer(request);
    }

    std::vector<AutomationRequest> received;
    std::function<AutomationResponse(const AutomationRequest&)> answer =
        [](const AutomationRequest& request) {
            return AutomationResponse(request.id, Status::completed, L10n::automationCompleted());
        };
    AutomationCommandRouter router{[this](AutomationRequest request) { return handle(request); }};
    AutomationBusService service;
};

// gdbus prints a returned string as ('text',).
QString returnedText(const BusAnswer& answer) {
    QString text = answer.output;
    if (text.startsWith(u"('") && text.endsWith(u"',)"))
        text = text.mid(2, text.size() - 5);
    return text;
}

TEST_F(AutomationBusTest, EachIntentIsAMethodThatAnswersItsText) {
    const BusAnswer library = call("OpenCaptureLibrary");
    ASSERT_TRUE(library.succeeded) << library.output.toStdString();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].action, Action::library);
    const auto response = AutomationResponse::decode(returnedText(library).toUtf8());
    ASSERT_TRUE(response) << library.output.toStdString();
    EXPECT_EQ(response->requestID, received[0].id);
    EXPECT_EQ(response->status, Status::completed);

    ASSERT_TRUE(call("ReferenceVisibility", "{'hidden': <true>}").succeeded);
    ASSERT_TRUE(call("ReferenceVisibility", "{}").succeeded);
    ASSERT_TRUE(call("CancelCaptureSelection").succeeded);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[1].action, Action::hideReferences);
    EXPECT_EQ(received[2].action, Action::restoreReferences);
    EXPECT_EQ(received[3].action, Action::cancelCapture);
}

TEST_F(AutomationBusTest, ACaptureAnswersItsDocumentInUpperCase) {
    const QUuid made = QUuid::createUuid();
    answer = [made](const AutomationRequest& request) {
        return AutomationResponse(request.id, Status::completed, L10n::automationCompleted(), made,
                                  std::nullopt, std::vector{made});
    };
    const BusAnswer capture =
        call("CaptureWithVistrel",
             "{'mode': <'region'>, 'pixelWidth': <int64 800>, 'pixelHeight': <600>, "
             "'delay': <5>}");
    ASSERT_TRUE(capture.succeeded) << capture.output.toStdString();
    EXPECT_EQ(returnedText(capture), made.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].captureMode, AutomationRequest::CaptureMode::region);
    EXPECT_EQ(received[0].delaySeconds, 5);
    EXPECT_EQ(received[0].regionPreset,
              (CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, 800, 600}));
}

TEST_F(AutomationBusTest, BadParametersFailBeforeAnythingIsSent) {
    for (const char* parameters : {"{'pixelHeight': <600>}", "{'mode': <'Region'>}",
                                   "{'delay': <3>}", "{'delay': <'5'>}", "{'colour': <'red'>}"}) {
        const BusAnswer refused = call("CaptureWithVistrel", QString::fromLatin1(parameters));
        EXPECT_FALSE(refused.succeeded) << parameters;
        EXPECT_TRUE(refused.output.contains(u"Vistrel.Automation")) << refused.output.toStdString();
        EXPECT_TRUE(refused.output.contains(L10n::automationInvalid()))
            << refused.output.toStdString();
    }
    EXPECT_FALSE(call("ReadActiveCaptureText", "{'documentID': <'not-a-uuid'>}").succeeded);
    EXPECT_TRUE(received.empty());

    const QString lower = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    ASSERT_TRUE(call("CopyActiveCapture", "{'documentID': <'" + lower + "'>}").succeeded);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].documentID, QUuid::fromString(lower));
}

TEST_F(AutomationBusTest, UnsuccessfulAnswersAreErrorsWithTheirMessage) {
    // A size outside the limits reaches the router, whose validation refuses it.
    const BusAnswer huge =
        call("CaptureWithVistrel", "{'pixelWidth': <32769>, 'pixelHeight': <1>}");
    EXPECT_FALSE(huge.succeeded);
    EXPECT_TRUE(huge.output.contains(L10n::invalidDocument())) << huge.output.toStdString();

    answer = [](const AutomationRequest& request) {
        return AutomationResponse(request.id, Status::failed, "Nothing to read");
    };
    const BusAnswer failed = call("ReadActiveCaptureText", "{}");
    EXPECT_FALSE(failed.succeeded);
    EXPECT_TRUE(failed.output.contains(u"Vistrel.Automation"));
    EXPECT_TRUE(failed.output.contains(u"Nothing to read"));

    AppAutomationBridge::router = nullptr;
    const BusAnswer early = call("OpenCaptureExport");
    EXPECT_FALSE(early.succeeded);
    EXPECT_TRUE(early.output.contains(L10n::automationNotReady())) << early.output.toStdString();
}

TEST_F(AutomationBusTest, ReadTextAnswersOnlyTheText) {
    answer = [](const AutomationRequest& request) {
        return AutomationResponse(request.id, Status::completed, L10n::automationCompleted(),
                                  std::nullopt, std::nullopt);
    };
    const BusAnswer empty = call("ReadActiveCaptureText", "{}");
    ASSERT_TRUE(empty.succeeded);
    EXPECT_EQ(returnedText(empty), QString());
}

TEST_F(AutomationBusTest, TheTitlesAndPhrasesCanBeRead) {
    const BusAnswer described = call("Describe");
    ASSERT_TRUE(described.succeeded);
    const QString text = returnedText(described);
    for (const char* expected : {"Capture with Ombrix", "Read Text from Active Capture",
                                 "Open Ombrix Library", "Open Ombrix library", "camera.viewfinder",
                                 "Previous Region", "10 Seconds", "Capture Document ID"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace
} // namespace vistrel
