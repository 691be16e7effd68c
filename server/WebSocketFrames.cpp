/*
 * Turns a client's byte stream into events and writes the server's own frames. The reader
 * validates a frame's header, waits until the whole frame has arrived, then unmasks it into one of
 * two buffers: control payloads in one, data fragments gathered in the other until the final one.
 * That state lives in the reader between calls, so one reader must see one connection's bytes in
 * order. On the sending side frames are appended back to back to a string, whose boundaries can be
 * found again by walking the headers.
 */
#include "server/WebSocketFrames.h"

#include <cstring>

namespace server {

namespace {

// FIN and MASKED are the same bit of different bytes: FIN of the first, MASKED of the second.
constexpr uint8_t FIN = 0x80;
constexpr uint8_t RESERVED_BITS = 0x70;
constexpr uint8_t MASKED = 0x80;
constexpr size_t MAX_CONTROL_PAYLOAD = 125;

// Also true for the undefined opcodes 0xB to 0xF, which Next then refuses by name.
bool IsControl(uint8_t op) {
    return op >= 0x8;
}

// Codes a peer may send in a close frame.
bool IsValidCloseCode(uint16_t code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1013) || (code >= 3000 && code <= 4999);
}

WsEvent Failure(WsCloseCode code, const char* what) {
    WsEvent e;
    e.kind = WsEvent::Kind::Fail;
    e.code = code;
    e.what = what;
    return e;
}

// Appends, so fragments build up in `to`. The key index restarts at 0 for each call because every
// frame brings its own mask, wherever its bytes land in `to`.
void Unmask(std::string& to, std::string_view masked, const uint8_t key[4]) {
    size_t start = to.size();
    to.append(masked);
    for (size_t i = 0; i < masked.size(); ++i)
        to[start + i] = char(uint8_t(to[start + i]) ^ key[i % 4]);
}

} // namespace

bool IsUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        // The smallest code point that needs this many bytes; a lower result is an overlong form.
        // C0 80 decodes to 0, below 0x80, and is refused.
        uint32_t min;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            length = 2, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 << 6 | 0x29 =
            // 0xE9.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past Unicode's end are not UTF-8.
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

// Loops only past non-final data fragments; everything else returns. Input is consumed only once a
// whole frame is present, so after NeedMore the same header is parsed again from its first byte.
WsEvent WsFrameReader::Next(std::string_view& input) {
    while (true) {
        if (input.size() < 2)
            return {};
        auto byte = [&](size_t i) { return uint8_t(input[i]); };
        uint8_t op = byte(0) & 0x0F;
        bool fin = (byte(0) & FIN) != 0;
        if (byte(0) & RESERVED_BITS)
            return Failure(WsCloseCode::ProtocolError, "reserved bits set");
        if (!(byte(1) & MASKED))
            return Failure(WsCloseCode::ProtocolError, "client frame not masked");
        uint64_t length = byte(1) & 0x7F;
        size_t header = 2;
        if (length == 126) {
            if (input.size() < 4)
                return {};
            // Big-endian: bytes 01 00 mean 256. A length under 126 would have fitted the second
            // byte.
            length = uint64_t(byte(2)) << 8 | byte(3);
            header = 4;
            if (length < 126)
                return Failure(WsCloseCode::ProtocolError, "length not in its shortest form");
        } else if (length == 127) {
            if (input.size() < 10)
                return {};
            length = 0;
            for (size_t i = 2; i < 10; ++i)
                length = length << 8 | byte(i);
            header = 10;
            // Up to 65535 the two-byte form must be used, and the top bit of the eight-byte form
            // must be zero.
            if (length <= 0xFFFF || length >> 63)
                return Failure(WsCloseCode::ProtocolError, "length not in its shortest form");
        }
        bool control = IsControl(op);
        if (control) {
            // Control frames may come between the fragments of a message, so `_fragmented` is not
            // consulted for them.
            if (!fin || length > MAX_CONTROL_PAYLOAD)
                return Failure(WsCloseCode::ProtocolError, "control frame fragmented or too long");
            if (op != uint8_t(WsOpcode::Close) && op != uint8_t(WsOpcode::Ping) && op != uint8_t(WsOpcode::Pong))
                return Failure(WsCloseCode::ProtocolError, "unknown control opcode");
        } else if (op == uint8_t(WsOpcode::Continuation)) {
            if (!_fragmented)
                return Failure(WsCloseCode::ProtocolError, "continuation without a message");
        } else if (op == uint8_t(WsOpcode::Text) || op == uint8_t(WsOpcode::Binary)) {
            if (_fragmented)
                return Failure(WsCloseCode::ProtocolError, "new message inside a fragmented one");
        } else {
            return Failure(WsCloseCode::ProtocolError, "unknown data opcode");
        }
        // Refused from the header alone, before a large payload is buffered.
        size_t sofar = op == uint8_t(WsOpcode::Continuation) ? _message.size() : 0;
        // Subtracting avoids overflow from a huge claimed length. With a limit of 1000 and 900
        // bytes held, 100 more pass and 101 fail.
        if (!control && length > _max - std::min(_max, sofar))
            return Failure(WsCloseCode::TooBig, "message over the size limit");
        header += 4; // the mask
        if (input.size() < header + length)
            return {};
        uint8_t key[4];
        std::memcpy(key, input.data() + header - 4, 4);
        std::string_view payload = input.substr(header, size_t(length));
        // Only the caller's view moves; `payload` still points at the bytes and is copied out
        // below.
        input.remove_prefix(header + size_t(length));

        if (control) {
            // A separate buffer, so a ping in the middle of a fragmented message leaves the
            // gathered fragments alone.
            _control.clear();
            Unmask(_control, payload, key);
            WsEvent e;
            e.payload = _control;
            if (op == uint8_t(WsOpcode::Ping)) {
                e.kind = WsEvent::Kind::Ping;
            } else if (op == uint8_t(WsOpcode::Pong)) {
                e.kind = WsEvent::Kind::Pong;
            } else {
                e.kind = WsEvent::Kind::Close;
                // A close payload is either empty, leaving the code at None, or starts with a
                // two-byte code: 03 E8 is 1000.
                if (_control.size() == 1)
                    return Failure(WsCloseCode::ProtocolError, "close frame of one byte");
                if (_control.size() >= 2) {
                    auto code = uint16_t(uint8_t(_control[0]) << 8 | uint8_t(_control[1]));
                    if (!IsValidCloseCode(code))
                        return Failure(WsCloseCode::ProtocolError, "invalid close code");
                    if (!IsUtf8(e.payload.substr(2)))
                        return Failure(WsCloseCode::BadPayload, "close reason not UTF-8");
                    e.code = WsCloseCode(code);
                    e.payload = e.payload.substr(2);
                }
            }
            return e;
        }
        // Continuations skip this, keeping the type that the first frame set.
        if (op != uint8_t(WsOpcode::Continuation)) {
            _message.clear();
            _binary = op == uint8_t(WsOpcode::Binary);
        }
        Unmask(_message, payload, key);
        _fragmented = !fin;
        if (!fin)
            continue;
        // Checked on the whole message, since a fragment may end in the middle of a character.
        if (!_binary && !IsUtf8(_message))
            return Failure(WsCloseCode::BadPayload, "text message not UTF-8");
        WsEvent e;
        e.kind = WsEvent::Kind::Message;
        e.payload = _message;
        return e;
    }
}

void AppendWsFrame(std::string& out, WsOpcode op, std::string_view payload) {
    char header[10];
    size_t size = 2;
    header[0] = char(FIN | uint8_t(op));
    uint64_t length = payload.size();
    if (length < 126) {
        header[1] = char(length);
    } else if (length <= 0xFFFF) {
        header[1] = char(126);
        header[2] = char(length >> 8);
        // High byte first: 300 is written as 126, 01, 2C.
        header[3] = char(length);
        size = 4;
    } else {
        header[1] = char(127);
        for (int i = 0; i < 8; ++i)
            header[2 + i] = char(length >> (56 - 8 * i));
        size = 10;
    }
    out.append(header, size);
    out.append(payload);
}

void AppendWsClose(std::string& out, WsCloseCode code, std::string_view reason) {
    if (code == WsCloseCode::None)
        return AppendWsFrame(out, WsOpcode::Close, {});
    std::string payload;
    payload += char(uint16_t(code) >> 8);
    payload += char(uint16_t(code) & 0xFF);
    // Cut to 123 bytes, so that with the code the payload stays within a control frame's 125.
    payload += reason.substr(0, MAX_CONTROL_PAYLOAD - 2);
    AppendWsFrame(out, WsOpcode::Close, payload);
}

// Walks from the front, so `out` must begin at a frame boundary. Headers are read without a mask,
// as AppendWsFrame writes none.
size_t WsFrameEnd(std::string_view out, size_t offset) {
    size_t at = 0;
    while (at < out.size()) {
        auto byte = [&](size_t i) { return uint8_t(out[at + i]); };
        uint64_t length = byte(1) & 0x7F;
        size_t header = 2;
        if (length == 126) {
            length = uint64_t(byte(2)) << 8 | byte(3);
            header = 4;
        } else if (length == 127) {
            length = 0;
            for (size_t i = 2; i < 10; ++i)
                length = length << 8 | byte(i);
            header = 10;
        }
        at += header + size_t(length);
        // Strictly greater, so an offset on a boundary belongs to the next frame: with frames of 5
        // and 7 bytes, offset 4 gives 5 and offset 5 gives 12.
        if (at > offset)
            return at;
    }
    return out.size();
}

} // namespace server
