#pragma once

#include "VistrelKit/Recognition/TextRecognitionEngine.h"

#include <atomic>

namespace vistrel {

// QR codes through ZXing. A code without a text payload (binary content) gives no payload.
class ZXingQRCodeRequest final : public QRCodeRequest {
public:
    Result<std::vector<BarcodeObservation>, TextEngineFailure>
    perform(const QImage& image) override;
    // ZXing cannot be stopped inside a read: a cancelled request reads nothing more.
    void cancel() override { m_cancelled = true; }

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace vistrel
