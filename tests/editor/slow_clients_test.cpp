// Clients that send slowly or without end: the editor must go on answering
// the page and hold no more than a request's worth of any connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "editor_fixture.h"

namespace {

// A connection to the editor that has sent the start of a request.
int OpenRequest(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    const std::string head =
        "GET /api/catalogue HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    return fd;
}

using SlowClients = EditorTest;

// More connections than the editor serves at once, each sending one header
// line now and then and never the end of its request, for longer than the
// page's request waits: the page's request is still answered.
TEST_F(SlowClients, LeaveTheEditorAnsweringThePage) {
    std::vector<int> slow;
    for (int i = 0; i < 80; ++i) {
        const int fd = OpenRequest(editor->Port());
        ASSERT_GE(fd, 0);
        slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        const std::string line = "X-Slow: 1\r\n";
        while (!done) {
            for (int fd : slow) send(fd, line.data(), line.size(), MSG_NOSIGNAL);
            for (int i = 0; i < 5 && !done; ++i) usleep(100 * 1000);
        }
    });
    httplib::Client page("127.0.0.1", editor->Port());
    page.set_read_timeout(30, 0);
    const httplib::Result answer = page.Get("/api/catalogue", WithToken());
    done = true;
    trickle.join();
    for (int fd : slow) close(fd);
    ASSERT_TRUE(answer) << "no answer while slow clients were connected";
    EXPECT_EQ(answer->status, 200);
}

// Header lines without end: the editor stops taking them once more has come
// than a request can hold, and still answers.
TEST_F(SlowClients, CannotMakeTheEditorHoldHeadersWithoutEnd) {
    const int fd = OpenRequest(editor->Port());
    ASSERT_GE(fd, 0);
    timeval wait{};
    wait.tv_sec = 3;
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    std::string lines;
    while (lines.size() < size_t{64} * 1024) lines += "X-" + std::string(90, 'a') + ": bbbb\r\n";
    constexpr size_t kOffered = size_t{64} * 1024 * 1024;
    size_t sent = 0;
    while (sent < kOffered) {
        const ssize_t n = send(fd, lines.data(), lines.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    close(fd);
    EXPECT_LT(sent, kOffered) << "the editor took every header line offered";
    EXPECT_EQ(Get("/api/catalogue").first, 200);
}

}  // namespace
