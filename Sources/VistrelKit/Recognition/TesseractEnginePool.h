#pragma once

#include "VistrelKit/Recognition/TextRecognitionEngine.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace vistrel {

// Tesseract engines by languages and dictionary use, both fixed when an engine is made: each
// one is made on first need, serves one thread at a time and waits idle for the next. Nothing
// is loaded before the first recognition.
class TesseractEnginePool {
public:
    struct Key {
        QString languages; // Tesseract's codes joined by "+"
        bool usesLanguageCorrection = false;
        bool operator<(const Key& other) const {
            return std::pair(languages, usesLanguageCorrection) <
                   std::pair(other.languages, other.usesLanguageCorrection);
        }
    };

    // An engine lent to one thread; it goes back to the pool with the lease.
    class Lease {
    public:
        Lease(TesseractEnginePool& pool, Key key, std::unique_ptr<tesseract::TessBaseAPI> engine);
        Lease(Lease&&) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        tesseract::TessBaseAPI& engine() const { return *m_engine; }

    private:
        TesseractEnginePool* m_pool;
        Key m_key;
        std::unique_ptr<tesseract::TessBaseAPI> m_engine;
    };

    // At most `maximumPerKey` engines of one key exist; a caller waits while all are lent.
    TesseractEnginePool(QString dataFolder, int maximumPerKey);
    TesseractEnginePool(const TesseractEnginePool&) = delete;
    TesseractEnginePool& operator=(const TesseractEnginePool&) = delete;
    ~TesseractEnginePool();

    const QString& dataFolder() const { return m_dataFolder; }

    // unavailable when the languages' data cannot be loaded.
    Result<Lease, TextEngineFailure> lease(const Key& key);

private:
    struct Engines {
        std::vector<std::unique_ptr<tesseract::TessBaseAPI>> idle;
        int count = 0;
    };

    Result<std::unique_ptr<tesseract::TessBaseAPI>, TextEngineFailure> make(const Key& key) const;
    void giveBack(const Key& key, std::unique_ptr<tesseract::TessBaseAPI> engine);

    const QString m_dataFolder;
    const int m_maximumPerKey;
    std::mutex m_lock;
    std::condition_variable m_returned;
    std::map<Key, Engines> m_engines;
};

} // namespace vistrel
