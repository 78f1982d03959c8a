#include "VistrelKit/ScrollCapture/ScrollAlignment.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace vistrel::ScrollAlignment {

namespace {

using Rejection = ScrollAlignmentResult::Rejection;

constexpr std::int64_t maximumSamples = 64;
// A row whose sampled lumas span less than this is too flat to fingerprint.
constexpr int minimumLumaRange = 12;
// A fingerprint met on more previous band rows than this says nothing about position.
constexpr std::size_t maximumRowsPerFingerprint = 16;
constexpr int minimumVotes = 8;
constexpr std::size_t maximumCandidates = 64;
constexpr std::int64_t minimumDetailRows = 8;
constexpr std::size_t minimumDistinctFingerprints = 4;
// Screen content passes through colour matching and dithering: a byte may move by this much.
constexpr int byteTolerance = 3;

// Rows fingerprinted side by side; 64 is a multiple, so cancellation is tested every 64 rows.
constexpr std::int64_t interleavedRows = 8;

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

struct Frame {
    const std::uint8_t* bytes;
    std::int64_t width;
    std::int64_t height;

    const std::uint8_t* row(std::int64_t y) const { return bytes + y * width * 4; }
    std::size_t rowBytes() const { return std::size_t(width) * 4; }
};

// Ends the interval on every way out, a thrown cancellation included.
class AlignInterval {
public:
    AlignInterval()
        : m_token(Performance::begin("ScrollAlign")) {}
    ~AlignInterval() { Performance::end("ScrollAlign", m_token); }
    AlignInterval(const AlignInterval&) = delete;
    AlignInterval& operator=(const AlignInterval&) = delete;

private:
    Performance::Token m_token;
};

// Rows identical from one end, at most `limit`; `step` is +1 from the top, -1 from the bottom.
std::int64_t identicalRows(const Frame& previous, const Frame& current, std::int64_t first,
                           std::int64_t step, std::int64_t limit) {
    std::int64_t count = 0;
    for (std::int64_t y = first; count < limit; y += step) {
        if (std::memcmp(previous.row(y), current.row(y), previous.rowBytes()) != 0)
            break;
        if (count % 32 == 0)
            checkCancellation();
        ++count;
    }
    return count;
}

// Pixels of one row pair whose bytes differ by more than the tolerance in any channel.
std::int64_t mismatchingPixels(const std::uint8_t* a, const std::uint8_t* b, std::int64_t width) {
    std::int64_t count = 0;
    for (std::int64_t x = 0; x < width * 4; x += 4) {
        int worst = 0;
        for (int channel = 0; channel < 4; ++channel)
            worst = std::max(worst, std::abs(int(a[x + channel]) - int(b[x + channel])));
        count += worst > byteTolerance;
    }
    return count;
}

bool verifies(const Frame& previous, const Frame& current, std::int64_t previousStart,
              std::int64_t currentStart, std::int64_t overlap) {
    const std::int64_t allowed = previous.width * overlap / 1000;
    std::int64_t mismatches = 0;
    for (std::int64_t k = 0; k < overlap; ++k) {
        if (k % 32 == 0)
            checkCancellation();
        const std::uint8_t* a = previous.row(previousStart + k);
        const std::uint8_t* b = current.row(currentStart + k);
        // Most rows of a real scroll match exactly: one block compare settles them.
        if (std::memcmp(a, b, previous.rowBytes()) == 0)
            continue;
        mismatches += mismatchingPixels(a, b, previous.width);
        if (mismatches > allowed)
            return false;
    }
    return true;
}

// Stops as soon as both counts are reached: a detailed band answers after a few rows.
bool hasDetail(const RowFingerprints& prints, std::int64_t first, std::int64_t count) {
    std::int64_t rows = 0;
    std::vector<std::uint64_t> distinct;
    for (std::int64_t y = first; y < first + count; ++y) {
        const auto& print = prints[std::size_t(y)];
        if (!print)
            continue;
        ++rows;
        if (distinct.size() < minimumDistinctFingerprints &&
            std::find(distinct.begin(), distinct.end(), *print) == distinct.end())
            distinct.push_back(*print);
        if (rows >= minimumDetailRows && distinct.size() >= minimumDistinctFingerprints)
            return true;
    }
    return false;
}

struct Candidate {
    std::int64_t offset;
    int votes;
};

ScrollAlignmentResult compareFrames(const Frame& previous, const Frame& current) {
    const std::int64_t height = previous.height;
    const std::int64_t quarter = height / 4;
    const std::int64_t minimumBand = std::max<std::int64_t>(32, quarter);

    std::int64_t fixedTop = 0;
    std::int64_t fixedBottom = 0;
    if (height >= 4) {
        fixedTop = identicalRows(previous, current, 0, 1, quarter);
        fixedBottom = identicalRows(previous, current, height - 1, -1, quarter);
    }
    const std::int64_t band = height - fixedTop - fixedBottom;
    if (band < minimumBand)
        return Rejection::insufficientDetail;
    const std::int64_t bandEnd = height - fixedBottom;

    const RowFingerprints previousPrints = fingerprints(previous.bytes, previous.width, height);
    const RowFingerprints currentPrints = fingerprints(current.bytes, current.width, height);

    std::unordered_map<std::uint64_t, std::vector<std::int64_t>> index;
    std::unordered_set<std::uint64_t> dropped;
    for (std::int64_t r = fixedTop; r < bandEnd; ++r) {
        const auto& print = previousPrints[std::size_t(r)];
        if (!print || dropped.contains(*print))
            continue;
        std::vector<std::int64_t>& rows = index[*print];
        if (rows.size() == maximumRowsPerFingerprint) {
            index.erase(*print);
            dropped.insert(*print);
        } else {
            rows.push_back(r);
        }
    }
    if (index.size() < minimumDistinctFingerprints)
        return Rejection::insufficientDetail;

    // Offsets run from -(band - minimumBand) to band - minimumBand; others never get a vote.
    const std::int64_t reach = band - minimumBand;
    std::vector<int> votes(std::size_t(2 * reach + 1), 0);
    for (std::int64_t r = fixedTop; r < bandEnd; ++r) {
        if (r % 64 == 0)
            checkCancellation();
        const auto& print = currentPrints[std::size_t(r)];
        if (!print)
            continue;
        const auto found = index.find(*print);
        if (found == index.end())
            continue;
        for (const std::int64_t p : found->second) {
            const std::int64_t offset = p - r;
            if (std::abs(offset) <= reach)
                ++votes[std::size_t(offset + reach)];
        }
    }

    std::vector<Candidate> candidates;
    for (std::int64_t slot = 0; slot < std::int64_t(votes.size()); ++slot)
        if (votes[std::size_t(slot)] >= minimumVotes)
            candidates.push_back({slot - reach, votes[std::size_t(slot)]});
    if (candidates.size() > maximumCandidates)
        return Rejection::ambiguous;
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.votes != b.votes ? a.votes > b.votes : a.offset < b.offset;
    });

    std::optional<ScrollTranslation> passed;
    for (const Candidate& candidate : candidates) {
        checkCancellation();
        const std::int64_t d = candidate.offset;
        const std::int64_t overlap = band - std::abs(d);
        const std::int64_t previousStart = fixedTop + std::max<std::int64_t>(d, 0);
        const std::int64_t currentStart = fixedTop + std::max<std::int64_t>(-d, 0);
        if (!hasDetail(currentPrints, currentStart, overlap))
            continue;
        if (!verifies(previous, current, previousStart, currentStart, overlap))
            continue;
        if (passed)
            return Rejection::ambiguous;
        passed = ScrollTranslation{d, fixedTop, fixedBottom, overlap, previous.width * overlap};
    }
    if (!passed)
        return Rejection::noReliableOverlap;
    if (passed->deltaY == 0)
        return ScrollAlignmentResult::unchanged();
    return *passed;
}

} // namespace

std::vector<std::int64_t> sampleColumns(std::int64_t width) {
    const std::int64_t count = std::min(width, maximumSamples);
    const std::int64_t divisor = width == 1 ? 1 : count - 1;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(count));
    for (std::int64_t j = 0; j < count; ++j)
        columns[std::size_t(j)] = j * (width - 1) / divisor;
    return columns;
}

RowFingerprints fingerprints(const std::uint8_t* rgba, std::int64_t width, std::int64_t height) {
    const std::vector<std::int64_t> columns = sampleColumns(width);
    RowFingerprints prints(static_cast<std::size_t>(height));
    const std::int64_t rowBytes = width * 4;
    // The samples of a row lie a cache line or more apart, and each row's hash is a chain:
    // rows are hashed side by side, so that their loads are in flight together.
    for (std::int64_t first = 0; first < height; first += interleavedRows) {
        if (first % 64 == 0)
            checkCancellation();
        const std::int64_t rows = std::min(interleavedRows, height - first);
        std::uint64_t hash[interleavedRows];
        int lowest[interleavedRows];
        int highest[interleavedRows];
        for (std::int64_t r = 0; r < rows; ++r) {
            hash[r] = fnvOffsetBasis;
            lowest[r] = 255;
            highest[r] = 0;
        }
        const std::uint8_t* block = rgba + first * rowBytes;
        for (const std::int64_t x : columns)
            for (std::int64_t r = 0; r < rows; ++r) {
                const std::uint8_t* pixel = block + r * rowBytes + x * 4;
                const int weighted = 77 * pixel[0] + 150 * pixel[1] + 29 * pixel[2];
                const int luma = weighted >> 8;
                hash[r] = (hash[r] ^ std::uint64_t(weighted >> 10)) * fnvPrime;
                lowest[r] = std::min(lowest[r], luma);
                highest[r] = std::max(highest[r], luma);
            }
        for (std::int64_t r = 0; r < rows; ++r)
            if (highest[r] - lowest[r] >= minimumLumaRange)
                prints[std::size_t(first + r)] = hash[r];
    }
    return prints;
}

ScrollAlignmentResult compare(const ScrollRaster& previous, const ScrollRaster& current) {
    checkCancellation();
    const AlignInterval interval;
    if (previous.width() != current.width() || previous.height() != current.height())
        return Rejection::geometryChanged;
    if (previous.rgba() == current.rgba()) {
        checkCancellation();
        return ScrollAlignmentResult::unchanged();
    }
    return compareFrames({previous.bytes(), previous.width(), previous.height()},
                         {current.bytes(), current.width(), current.height()});
}

} // namespace vistrel::ScrollAlignment
