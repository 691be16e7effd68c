#pragma once
// WebSocket framing after the handshake (RFC 6455), server side: whole messages out of the
// client's masked frames, and the server's unmasked frames. Beast runs the HTTP handshake;
// the frames are ours so that a tick's message goes straight from the match into the socket
// with no operation object or queue entry per message, and so a socket can change threads
// with its buffered bytes. No extensions are negotiated, so reserved bits are errors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

enum class WsOpcode : uint8_t {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// Close codes this server sends.
enum class WsCloseCode : uint16_t {
    None = 0, // a close frame without a code
    Normal = 1000,
    ProtocolError = 1002,
    BadPayload = 1007, // text that is not UTF-8
    TooBig = 1009,
};

// One event read from the client: a whole data message, a control frame, or a fault that
// must fail the connection (`code` says which close code to send).
struct WsEvent {
    enum class Kind { NeedMore, Message, Ping, Pong, Close, Fail };
    Kind kind = Kind::NeedMore;
    std::string_view payload; // valid until the reader's next call
    WsCloseCode code = WsCloseCode::None; // Close: the peer's code; Fail: the code to answer
    const char* what = "";                 // Fail: why, for the log
};

class WsFrameReader {
  public:
    explicit WsFrameReader(size_t maxMessageBytes) : _max(maxMessageBytes) {}
    // Takes the next event from the front of `input` and removes the bytes it used. NeedMore
    // leaves a partial frame in `input` for the caller to keep and present again, longer.
    WsEvent Next(std::string_view& input);
    // Bytes held between calls for a fragmented message.
    size_t Held() const { return _message.size(); }

  private:
    size_t _max;
    std::string _message; // unmasked fragments of the message under way
    std::string _control; // the last control frame's unmasked payload
    bool _fragmented = false;
    bool _binary = false;
};

// Appends one final, unmasked frame.
void AppendWsFrame(std::string& out, WsOpcode op, std::string_view payload);
void AppendWsClose(std::string& out, WsCloseCode code, std::string_view reason);
// The end of the frame that holds byte `offset` of `out`, a run of frames made by AppendWsFrame.
size_t WsFrameEnd(std::string_view out, size_t offset);
bool IsUtf8(std::string_view text);

} // namespace server
