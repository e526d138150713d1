/*
 * Serves one connected client over its pipe. Each request is a frame header giving the body
 * length, then the body; the body is decoded, handled by one RequestHandler kept for the whole
 * connection, and the encoded reply is written back. The loop ends when the client goes away,
 * sends a bad frame, or a write fails, and the pipe is then disconnected.
 */
#include "client_session.h"

#include "protocol/messages.h"
#include "repeat_forever.h"
#include "request_handler.h"
#include "service_log.h"

#include <string>

namespace nuv::service {
namespace {

// ReadFile may return fewer bytes than asked, so this loops until the buffer is full; a zero-byte
// read counts as failure, so a closed pipe ends the loop.
bool ReadExactly(HANDLE pipe, char* buffer, DWORD size) {
    while (size > 0) {
        DWORD read = 0;
        if (!ReadFile(pipe, buffer, size, &read, nullptr) || read == 0) return false;
        buffer += read;
        size -= read;
    }
    return true;
}

// One WriteFile call; it succeeds only when it reports every byte written.
bool WriteAll(HANDLE pipe, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Nothing when the client went away or sent something that is no request;
// the second is logged.
std::optional<protocol::Request> ReadRequest(HANDLE pipe) {
    char header[protocol::kFrameHeaderBytes];
    if (!ReadExactly(pipe, header, sizeof(header))) return std::nullopt;
    // An empty result is logged as oversized, and the body buffer is only allocated after this
    // check.
    const auto length = protocol::DecodeFrameLength({header, sizeof(header)}, protocol::kMaxRequestBytes);
    if (!length) {
        Log("a client announced an oversized message; its connection was closed");
        return std::nullopt;
    }
    std::string body(*length, '\0');
    if (!ReadExactly(pipe, body.data(), *length)) return std::nullopt;
    auto request = protocol::DecodeRequest(body);
    if (!request) Log("a client sent a malformed message; its connection was closed");
    return request;
}

} // namespace

void ServeClient(const engine::Catalog& catalog, session::UniqueHandle pipe) {
    // Out of memory while answering one client ends that client's connection,
    // not the thread's process.
    try {
        // One handler for the connection, so whatever it keeps lasts from request to request.
        RequestHandler handler(catalog);
        while (const auto request = ReadRequest(pipe.Get())) {
            if (!WriteAll(pipe.Get(), protocol::EncodeReply(handler.Handle(*request)))) break;
        }
    } catch (...) {
        ReportCurrentException("answering a client (its connection was closed)");
    }
    // Reached after a normal end and after a caught exception alike.
    DisconnectNamedPipe(pipe.Get());
}

} // namespace nuv::service
