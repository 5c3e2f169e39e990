#include "quote/QuoteFrameReader.h"

#include <algorithm>

#include "quote/QuoteFrames.h"
#include "quote/QuoteMessages.h"

using quote_frames::u16At;
using quote_frames::u32At;

namespace {
constexpr size_t kHeader = 7;
constexpr uint16_t kKnownAttributes = 0x02 | 0x04;  // bit-stream coded, zlib-compressed
}  // namespace

QuoteFrameReader::Key QuoteFrameReader::keyOf(uint16_t type, uint8_t tag) {
    return {type, type == QuoteMsg::MarketStockList ? int(tag) : -1};
}

bool QuoteFrameReader::readable(uint16_t attribute) { return (attribute & ~kKnownAttributes) == 0; }

void QuoteFrameReader::expect(const ns::Data& requestFrames) {
    m_awaited.clear();
    // Request frames all have the 7-byte header with a 16-bit body length.
    for (size_t off = 0; off + kHeader <= requestFrames.size();) {
        m_awaited.push_back(keyOf(u16At(requestFrames, off + 1), requestFrames[off]));
        off += kHeader + u16At(requestFrames, off + 5);
    }
}

void QuoteFrameReader::expectNothing() { m_awaited.clear(); }

void QuoteFrameReader::clear(size_t n) {
    if (n == 0) {
        m_buffer.clear();
        m_offset = 0;
        ++m_generation;
    } else if (n <= buffered()) {
        m_offset += n;
    }
}

QuoteFrameReader::Result QuoteFrameReader::read(const ns::Data& bytes, const std::function<void(const Frame&)>& onFrame) {
    // Frames are taken from an offset and the buffer trimmed once per read, so a large reply is not moved per
    // frame.
    if (m_offset > 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(m_offset));
        m_offset = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    const uint64_t generation = m_generation;
    while (buffered() >= kHeader) {
        const size_t off = m_offset;
        const uint16_t type = u16At(m_buffer, off + 1);
        if (!readable(u16At(m_buffer, off + 3))) return Result::Corrupt;
        size_t header = kHeader;
        uint64_t bodyLen;
        if (type == QuoteMsg::MarketStockList) {
            // The code-table reply alone has a 9-byte header with a 32-bit body length.
            if (buffered() < 9) break;
            header = 9;
            bodyLen = u32At(m_buffer, off + 5);
            if (bodyLen > kMaxCodeTableBody) return Result::Corrupt;
        } else {
            bodyLen = u16At(m_buffer, off + 5);
        }
        if (buffered() < header + bodyLen) break;
        const size_t end = off + header + static_cast<size_t>(bodyLen);
        const ns::Data frame(m_buffer.begin() + static_cast<long>(off), m_buffer.begin() + static_cast<long>(end));
        m_offset = end;
        auto it = std::find(m_awaited.begin(), m_awaited.end(), keyOf(type, frame[0]));
        const bool answers = it != m_awaited.end();
        if (answers) m_awaited.erase(it);
        onFrame({frame, type, static_cast<uint32_t>(bodyLen), answers});
        if (generation != m_generation) break;  // the receiver cleared the buffer
    }
    return buffered() == 0 && m_awaited.empty() ? Result::Complete : Result::Incomplete;
}
