#pragma once

#include "VistrelKit/Recognition/TextRecognitionEngine.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vistrel::testing {

// A recogniser that answers with fixed lines and codes and counts what it was asked. While
// `holding` is set, text requests wait in perform until cancelled or released.
class FakeTextRecognitionEngine final : public TextRecognitionEngine {
public:
    QStringList supported{"en-US", "ko-KR"};
    std::vector<TextObservation> lines;
    std::vector<BarcodeObservation> codes;
    bool holding = false;

    std::atomic<int> languageQueries{0};
    std::atomic<int> textPerforms{0};
    std::atomic<int> codePerforms{0};
    std::atomic<int> held{0};
    QSize lastImageSize;
    TextRequestOptions lastOptions;

    // Lets every held and every later text request finish.
    void release() {
        const std::lock_guard guard(m_gate->lock);
        m_gate->released = true;
        m_gate->changed.notify_all();
    }

    Result<QStringList, TextEngineFailure> supportedRecognitionLanguages() override {
        ++languageQueries;
        return supported;
    }

    std::shared_ptr<TextRequest> makeTextRequest(const TextRequestOptions& options) override {
        lastOptions = options;
        return std::make_shared<Text>(*this);
    }

    std::shared_ptr<QRCodeRequest> makeQRCodeRequest() override {
        return std::make_shared<Codes>(*this);
    }

private:
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool released = false;
    };

    class Text final : public TextRequest {
    public:
        explicit Text(FakeTextRecognitionEngine& engine)
            : m_engine(engine) {}
        int revision() const override { return 3; }
        void cancel() override {
            const std::lock_guard guard(m_engine.m_gate->lock);
            m_cancelled = true;
            m_engine.m_gate->changed.notify_all();
        }
        Result<std::vector<TextObservation>, TextEngineFailure>
        perform(const QImage& image) override {
            ++m_engine.textPerforms;
            m_engine.lastImageSize = image.size();
            if (m_engine.holding) {
                std::unique_lock guard(m_engine.m_gate->lock);
                ++m_engine.held;
                m_engine.m_gate->changed.wait(
                    guard, [&] { return m_cancelled || m_engine.m_gate->released; });
                --m_engine.held;
                if (m_cancelled)
                    return failure(TextEngineFailure::failed);
            }
            return m_engine.lines;
        }

    private:
        FakeTextRecognitionEngine& m_engine;
        bool m_cancelled = false;
    };

    class Codes final : public QRCodeRequest {
    public:
        explicit Codes(FakeTextRecognitionEngine& engine)
            : m_engine(engine) {}
        void cancel() override {}
        Result<std::vector<BarcodeObservation>, TextEngineFailure> perform(const QImage&) override {
            ++m_engine.codePerforms;
            return m_engine.codes;
        }

    private:
        FakeTextRecognitionEngine& m_engine;
    };

    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

} // namespace vistrel::testing
