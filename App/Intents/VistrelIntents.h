#pragma once

#include "VistrelKit/Automation/AutomationRequest.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace vistrel {

// The intents that scripts and the desktop run on the session bus: each builds one automation
// request, sends it through the application's router and answers one text. Their titles,
// parameters and phrases are fixed English texts.
namespace VistrelIntents {

enum class Intent {
    captureWithVistrel,
    readActiveCaptureText,
    copyActiveCapture,
    referenceVisibility,
    openCaptureLibrary,
    openCaptureExport,
    cancelCaptureSelection
};

struct Parameter {
    QString name;
    QString title;
    // The bus signature of its value.
    QString signature;
    QVariant defaultValue; // invalid: none
    // (value, display text) of the offered choices, in order.
    std::vector<std::pair<QVariant, QString>> options;
};

struct Description {
    Intent intent;
    // The bus method, named after the intent.
    QString method;
    QString title;
    std::vector<Parameter> parameters;
};

struct Shortcut {
    Intent intent;
    QString phrase;
    QString shortTitle;
    QString systemImageName;
};

const std::vector<Description>& descriptions();
// The three phrases with the application's name filled in.
const std::vector<Shortcut>& shortcuts();
// Every title, parameter, option and shortcut as JSON, for callers that list them.
QString describedAsJson();

// The request of an intent run with `parameters` by name; an unknown name, a value of the wrong
// type, only one pixel size or a document that is no UUID throws AutomationError(invalid).
AutomationRequest request(Intent intent, const QVariantMap& parameters);

// Runs the intent: the request, the router's answer (not ready before launch has finished)
// and the intent's text. An unsuccessful answer throws AutomationIntentError.
Task<QString> perform(Intent intent, QVariantMap parameters);

} // namespace VistrelIntents

} // namespace vistrel
