#pragma once
// Reassembly of the quote server's reply frames from the bytes of each read, and the judgement of which of
// them answer the request in flight. It knows no socket and no parser: the pool feeds it every read and acts
// on what it reports.
//
// Each frame of a request asks for one reply frame of its message type; a code-table request (one frame per
// market) asks for one reply frame per market, named by the frame's tag byte. A reply is complete once the
// bytes end on a frame boundary and every frame the request asked for has come. A frame no live request asked
// for (the rest of a cancelled reply, a duplicate, a stray) is consumed without counting towards any reply.
//
// A frame of a message type this client does not know, with a header a frame can have, is consumed and
// ignored like any frame no request asked for: a server may add messages. A header no frame can have means
// the stream has lost its frame boundaries: attribute bits other than the coded (0x02) and compressed (0x04)
// ones, or a code-table length no table comes near. Waiting for such a frame's body would hold every later
// reply until the read time-out, so the read says Corrupt at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/data.h"

class QuoteFrameReader {
public:
    struct Frame {
        const ns::Data& bytes;  // the whole frame, header and body
        uint16_t type;
        uint32_t bodyLen;
        bool answers;  // one of the frames the request in flight still waited for
    };
    enum class Result {
        Incomplete,  // a frame is cut short, or the request waits for more frames: read on
        Complete,    // the bytes ended on a frame boundary and nothing more is awaited
        Corrupt,     // a header no reply can have (see above): the stream cannot be trusted
    };

    // A request went out as these frames; a request in flight before it is forgotten.
    void expect(const ns::Data& requestFrames);
    // Nothing is in flight any more.
    void expectNothing();
    // Appends the bytes and hands every whole frame to onFrame, in order.
    Result read(const ns::Data& bytes, const std::function<void(const Frame&)>& onFrame);
    // Drops the first n buffered bytes, or all of them for 0; a count beyond the buffer drops nothing.
    void clear(size_t n = 0);
    size_t buffered() const { return m_buffer.size() - m_offset; }
    // Reply frames the request in flight still waits for.
    size_t awaited() const { return m_awaited.size(); }

    // The largest body a code-table frame may announce (its length field has 32 bits).
    static constexpr uint64_t kMaxCodeTableBody = 64u << 20;

private:
    struct Key {
        uint16_t type;
        int tag;  // the tag byte for code tables, -1 for every other message (servers need not echo it)
        bool operator==(const Key&) const = default;
    };
    static Key keyOf(uint16_t type, uint8_t tag);
    static bool readable(uint16_t attribute);

    ns::Data m_buffer;
    size_t m_offset = 0;          // bytes at the front already taken as frames
    uint64_t m_generation = 0;    // changes when the buffer is cleared, so a read in progress stops
    std::vector<Key> m_awaited;
};
