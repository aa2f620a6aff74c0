// Feeds arbitrary bytes, as a browser's request, to the picture server's head reader and its answer: a head is
// only complete within the limit, its path always starts with "/" and holds no query, and the answer is one of
// the five statuses with "Connection: close".
#include "camera/server/FastCamServer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    constexpr int limit = 512;
    cam::THttpRequestHead head;
    if (cam::ParseHttpRequestHead(bytes, limit, head) != cam::THttpHeadParse::Complete)
        return 0;
    if (head.Path.empty() || head.Path.front() != '/' || head.Path.find('?') != std::string::npos ||
        head.Method.empty() || head.Method.size() + head.Path.size() > static_cast<std::size_t>(limit))
        std::abort();
    const QByteArray answer = cam::HttpResponseFor(head, QByteArray("\xFF\xD8\xFF\xD9"));
    static const char *const statuses[] = {"HTTP/1.0 200 ", "HTTP/1.0 404 ", "HTTP/1.0 501 "};
    bool known = false;
    for (const char *s : statuses)
        known = known || answer.startsWith(s);
    if (!known || !answer.contains("\r\nConnection: close\r\n"))
        std::abort();
    return 0;
}
