#pragma once

// The log layer in one include: levels and sinks, the journal, standard error and capturing
// sinks, and the category logger.
#include "VistrelKit/Diagnostics/CapturingLogSink.h"
#include "VistrelKit/Diagnostics/JournalLogSink.h"
#include "VistrelKit/Diagnostics/LogSink.h"
#include "VistrelKit/Diagnostics/Logger.h"
#include "VistrelKit/Diagnostics/StandardErrorLogSink.h"
