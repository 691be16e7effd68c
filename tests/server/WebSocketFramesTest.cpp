// The server's own WebSocket frames: what a client's masked frames read as, byte by byte and
// in one piece, which frames fail the connection with which close code, and the server's frames.
#include "server/WebSocketFrames.h"

#include <gtest/gtest.h>

#include <vector>

namespace servertest {
namespace {

using server::AppendWsClose;
using server::AppendWsFrame;
using server::WsCloseCode;
using server::WsEvent;
using server::WsFrameReader;
using server::WsOpcode;
using EventKind = WsEvent::Kind;

// A client frame: masked with a fixed key, `first` the FIN/reserved/opcode byte.
std::string MaskedFrame(uint8_t first, std::string_view payload, bool masked = true) {
    const uint8_t key[4] = {0x37, 0xfa, 0x21, 0x3d};
    std::string f(1, char(first));
    uint8_t mask = masked ? 0x80 : 0;
    if (payload.size() < 126) {
        f += char(mask | payload.size());
    } else if (payload.size() <= 0xFFFF) {
        f += char(mask | 126);
        f += char(payload.size() >> 8);
        f += char(payload.size());
    } else {
        f += char(mask | 127);
        for (int i = 0; i < 8; ++i)
            f += char(uint64_t(payload.size()) >> (56 - 8 * i));
    }
    if (masked)
        f.append(reinterpret_cast<const char*>(key), 4);
    for (size_t i = 0; i < payload.size(); ++i)
        f += char(uint8_t(payload[i]) ^ (masked ? key[i % 4] : 0));
    return f;
}
std::string MaskedText(std::string_view payload) { return MaskedFrame(0x81, payload); }

struct SeenEvent {
    EventKind kind;
    std::string payload;
    WsCloseCode code;
};

// Reads everything, as the session does: leftover bytes are kept and presented again with more.
std::vector<SeenEvent> ReadEvents(WsFrameReader& reader, std::string_view bytes, size_t step) {
    std::vector<SeenEvent> seen;
    std::string kept;
    for (size_t at = 0; at < bytes.size(); at += step) {
        kept += bytes.substr(at, step);
        std::string_view input = kept;
        while (true) {
            WsEvent e = reader.Next(input);
            if (e.kind == EventKind::NeedMore)
                break;
            seen.push_back({e.kind, std::string(e.payload), e.code});
            if (e.kind == EventKind::Fail)
                return seen;
        }
        kept.erase(0, kept.size() - input.size());
    }
    return seen;
}

TEST(WebSocketFramesTest, ClientFramesReadTheSameWholeOrByteByByte) {
    std::string big(70000, 'b');
    std::string stream = MaskedText("") + MaskedText("héllo") + MaskedText(std::string(125, 'x')) + MaskedText(std::string(126, 'y')) +
                         MaskedText(std::string(65535, 'z')) + MaskedText(big) +
                         // a fragmented message with a ping between its parts
                         MaskedFrame(0x01, "frag") + MaskedFrame(0x89, "are you there") + MaskedFrame(0x00, "men") +
                         MaskedFrame(0x80, "ted") + MaskedFrame(0x82, std::string("\xff\x00\x01", 3)) +
                         MaskedFrame(0x8A, "") + MaskedFrame(0x88, std::string("\x03\xe8") + "bye");
    const std::vector<std::pair<EventKind, std::string>> expected = {
        {EventKind::Message, ""},
        {EventKind::Message, "héllo"},
        {EventKind::Message, std::string(125, 'x')},
        {EventKind::Message, std::string(126, 'y')},
        {EventKind::Message, std::string(65535, 'z')},
        {EventKind::Message, big},
        {EventKind::Ping, "are you there"},
        {EventKind::Message, "fragmented"},
        {EventKind::Message, std::string("\xff\x00\x01", 3)}, // binary: not checked as UTF-8
        {EventKind::Pong, ""},
        {EventKind::Close, "bye"},
    };
    for (size_t step : {stream.size(), size_t(1), size_t(7), size_t(4096)}) {
        WsFrameReader reader(100000);
        auto seen = ReadEvents(reader, stream, step);
        ASSERT_EQ(seen.size(), expected.size()) << "step " << step;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(seen[i].kind, expected[i].first) << "step " << step << ", event " << i;
            EXPECT_EQ(seen[i].payload, expected[i].second) << "step " << step << ", event " << i;
        }
        EXPECT_EQ(seen.back().code, WsCloseCode::Normal);
    }
    WsFrameReader reader(100);
    auto empty = ReadEvents(reader, MaskedFrame(0x88, ""), 1);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].kind, EventKind::Close);
    EXPECT_EQ(empty[0].code, WsCloseCode::None);
}

TEST(WebSocketFramesTest, BrokenFramesFailWithTheirCloseCode) {
    std::string longLength = MaskedFrame(0x81, "short");
    longLength[1] = char(0x80 | 126);
    longLength.insert(2, std::string("\x00\x05", 2)); // 5 in the 16-bit form
    const struct {
        const char* name;
        std::string bytes;
        WsCloseCode code;
    } cases[] = {
        {"unmasked", MaskedFrame(0x81, "hi", false), WsCloseCode::ProtocolError},
        {"reserved bit", MaskedFrame(0xC1, "hi"), WsCloseCode::ProtocolError},
        {"unknown data opcode", MaskedFrame(0x83, "hi"), WsCloseCode::ProtocolError},
        {"unknown control opcode", MaskedFrame(0x8B, "hi"), WsCloseCode::ProtocolError},
        {"continuation first", MaskedFrame(0x80, "hi"), WsCloseCode::ProtocolError},
        {"text inside a fragmented text", MaskedFrame(0x01, "a") + MaskedText("b"), WsCloseCode::ProtocolError},
        {"fragmented ping", MaskedFrame(0x09, "a"), WsCloseCode::ProtocolError},
        {"ping of 126 bytes", MaskedFrame(0x89, std::string(126, 'p')), WsCloseCode::ProtocolError},
        {"length not shortest", longLength, WsCloseCode::ProtocolError},
        {"close of one byte", MaskedFrame(0x88, "\x03"), WsCloseCode::ProtocolError},
        {"close code 1005", MaskedFrame(0x88, "\x03\xed"), WsCloseCode::ProtocolError},
        {"close reason not UTF-8", MaskedFrame(0x88, "\x03\xe8\xff"), WsCloseCode::BadPayload},
        {"one frame over the limit", MaskedText(std::string(101, 'x')), WsCloseCode::TooBig},
        {"fragments over the limit", MaskedFrame(0x01, std::string(60, 'x')) + MaskedFrame(0x80, std::string(41, 'x')),
         WsCloseCode::TooBig},
        {"invalid byte", MaskedText("a\xff"), WsCloseCode::BadPayload},
        {"overlong slash", MaskedText("\xc0\xaf"), WsCloseCode::BadPayload},
        {"surrogate", MaskedText("\xed\xa0\x80"), WsCloseCode::BadPayload},
        {"past U+10FFFF", MaskedText("\xf4\x90\x80\x80"), WsCloseCode::BadPayload},
        {"truncated sequence", MaskedText("\xe2\x82"), WsCloseCode::BadPayload},
    };
    for (const auto& c : cases) {
        WsFrameReader reader(100);
        auto seen = ReadEvents(reader, c.bytes, c.bytes.size());
        ASSERT_FALSE(seen.empty()) << c.name;
        EXPECT_EQ(seen.back().kind, EventKind::Fail) << c.name;
        EXPECT_EQ(seen.back().code, c.code) << c.name;
    }
    // A frame over the limit is refused from its header, before its payload arrives.
    WsFrameReader reader(100);
    std::string header = MaskedText(std::string(5000, 'x')).substr(0, 8);
    std::string_view input = header;
    EXPECT_EQ(reader.Next(input).kind, EventKind::Fail);
}

TEST(WebSocketFramesTest, ServerFramesAreUnmaskedFinalFramesInTheShortestForm) {
    const struct {
        size_t length;
        std::string header;
    } cases[] = {
        {0, std::string("\x81\x00", 2)},
        {125, "\x81\x7d"},
        {126, std::string("\x81\x7e\x00\x7e", 4)},
        {65535, "\x81\x7e\xff\xff"},
        {65536, std::string("\x81\x7f\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
    };
    std::string run;
    std::vector<size_t> ends;
    for (const auto& c : cases) {
        std::string out;
        AppendWsFrame(out, WsOpcode::Text, std::string(c.length, 'm'));
        EXPECT_EQ(out.substr(0, c.header.size()), c.header) << c.length;
        EXPECT_EQ(out.size(), c.header.size() + c.length) << c.length;
        run += out;
        ends.push_back(run.size());
    }
    // Any byte of a frame names that frame's end.
    size_t start = 0;
    for (size_t end : ends) {
        EXPECT_EQ(server::WsFrameEnd(run, start), end);
        EXPECT_EQ(server::WsFrameEnd(run, end - 1), end);
        start = end;
    }
    std::string close;
    AppendWsClose(close, WsCloseCode::Normal, "outgoing queue full");
    EXPECT_EQ(close, std::string("\x88\x15\x03\xe8", 4) + "outgoing queue full");
    close.clear();
    AppendWsClose(close, WsCloseCode::None, "");
    EXPECT_EQ(close, std::string("\x88\x00", 2));
}

} // namespace
} // namespace servertest
