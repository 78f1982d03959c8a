#include "VistrelKit/Recognition/TesseractEnginePool.h"

#include <omp.h>
#include <tesseract/baseapi.h>

#include <mutex>

namespace vistrel {

namespace {

// Tesseract's dictionaries are its language correction; they are read only at start-up.
constexpr const char* dictionaryVariables[] = {"load_system_dawg",  "load_freq_dawg",
                                               "load_punc_dawg",    "load_number_dawg",
                                               "load_unambig_dawg", "load_bigram_dawg"};

// Tesseract spreads each network pass over OpenMP threads that spin while they wait: with lines
// already read side by side they only fight over the cores. The setting belongs to the thread
// that makes it, so every thread that borrows an engine makes it.
void keepEnginePassesSerial() {
    omp_set_max_active_levels(0);
}

// Resolution estimates and the like would go to standard error on every run. The log file is
// one setting of the whole library: it is set once, before the first engine starts.
void silenceEngineLogs(tesseract::TessBaseAPI& engine) {
    static std::once_flag once;
    std::call_once(once, [&] { engine.SetVariable("debug_file", "/dev/null"); });
}

} // namespace

TesseractEnginePool::Lease::Lease(TesseractEnginePool& pool, Key key,
                                  std::unique_ptr<tesseract::TessBaseAPI> engine)
    : m_pool(&pool)
    , m_key(std::move(key))
    , m_engine(std::move(engine)) {
    keepEnginePassesSerial();
}

TesseractEnginePool::Lease::Lease(Lease&& other) noexcept
    : m_pool(other.m_pool)
    , m_key(std::move(other.m_key))
    , m_engine(std::move(other.m_engine)) {
}

TesseractEnginePool::Lease::~Lease() {
    if (m_engine)
        m_pool->giveBack(m_key, std::move(m_engine));
}

TesseractEnginePool::TesseractEnginePool(QString dataFolder, int maximumPerKey)
    : m_dataFolder(std::move(dataFolder))
    , m_maximumPerKey(std::max(1, maximumPerKey)) {
}

TesseractEnginePool::~TesseractEnginePool() = default;

Result<TesseractEnginePool::Lease, TextEngineFailure> TesseractEnginePool::lease(const Key& key) {
    {
        std::unique_lock guard(m_lock);
        Engines& engines = m_engines[key];
        m_returned.wait(guard,
                        [&] { return !engines.idle.empty() || engines.count < m_maximumPerKey; });
        if (!engines.idle.empty()) {
            auto engine = std::move(engines.idle.back());
            engines.idle.pop_back();
            return Lease(*this, key, std::move(engine));
        }
        ++engines.count;
    }
    // Loading takes a while: other keys and other lenders go on meanwhile.
    auto made = make(key);
    if (!made) {
        const std::lock_guard guard(m_lock);
        --m_engines[key].count;
        m_returned.notify_all();
        return failure(made.error());
    }
    return Lease(*this, key, std::move(*made));
}

Result<std::unique_ptr<tesseract::TessBaseAPI>, TextEngineFailure>
TesseractEnginePool::make(const Key& key) const {
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    silenceEngineLogs(*engine);
    std::vector<std::string> names;
    std::vector<std::string> values;
    if (!key.usesLanguageCorrection)
        for (const char* variable : dictionaryVariables) {
            names.emplace_back(variable);
            values.emplace_back("0");
        }
    const std::string folder = m_dataFolder.toStdString();
    const std::string languages = key.languages.toStdString();
    if (engine->Init(folder.c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
                     &names, &values, false) != 0)
        return failure(TextEngineFailure::unavailable);
    return engine;
}

void TesseractEnginePool::giveBack(const Key& key, std::unique_ptr<tesseract::TessBaseAPI> engine) {
    engine->Clear();
    const std::lock_guard guard(m_lock);
    m_engines[key].idle.push_back(std::move(engine));
    m_returned.notify_all();
}

} // namespace vistrel
