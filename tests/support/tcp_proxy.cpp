/*
 * Relays bytes between loopback TCP clients and a PostgreSQL Unix socket on one background thread,
 * which runs serve() and opens, reads and closes the relayed connections. The public methods leave
 * those connections alone: they set atomic flags that the thread looks at as its poll loop turns.
 * cut() and the destructor also write a byte to a pipe in the poll set, so the thread wakes at
 * once instead of at its timeout. A client is first accepted into a waiting list and gets its
 * server connection on a later turn, once the proxy is not silent.
 */
#include "support/tcp_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace tovu::test {

namespace {

// The value of URL parameter `key` ("" when absent).
std::string parameter(const std::string& url, const std::string& key)
{
    const std::size_t q = url.find('?');
    if (q == std::string::npos) return {};
    std::size_t at = q + 1;
    while (at < url.size()) {
        std::size_t end = url.find('&', at);
        if (end == std::string::npos) end = url.size();
        const std::string pair = url.substr(at, end - at);
        // Matching at position 0 with the "=" included keeps other names out: for key "port",
        // "port=5433" yields "5433" while "sport=1" is passed over.
        if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

int connectUnix(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Both descriptors of one relayed connection. They are closed together, since neither end is kept
// without the other.
struct Pair {
    int client, server;
};

} // namespace

TcpProxy::TcpProxy(const std::string& url)
{
    const std::string host = parameter(url, "host");
    if (host.empty() || host[0] != '/') throw std::runtime_error("the proxy needs a server on a Unix socket: " + url);
    const std::string port = parameter(url, "port");
    // PostgreSQL names its socket file after the port: host=/tmp without a port gives
    // /tmp/.s.PGSQL.5432.
    target_ = host + "/.s.PGSQL." + (port.empty() ? "5432" : port);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks a free one; getsockname writes it back into addr,
    // where port_ is taken from.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("the proxy cannot listen");
    port_ = ntohs(addr.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("the proxy cannot make its pipe");
    // Started last, because serve() uses target_, listener_ and wake_ from its first turn.
    thread_ = std::thread([this] { serve(); });
}

TcpProxy::~TcpProxy()
{
    // The flag is set before the byte is written, so the woken thread finds it set. The join comes
    // before the closes because serve() polls these descriptors until it returns.
    stopping_ = true;
    (void)!::write(wake_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string TcpProxy::through(const std::string& url, const std::string& options) const
{
    // libpq takes the last of a repeated parameter.
    std::string out = url + (url.find('?') == std::string::npos ? "?" : "&") + "host=127.0.0.1&port=" +
                      std::to_string(port_);
    if (!options.empty()) out += "&" + options;
    return out;
}

// Blocks until serve() has closed its connections and cleared cutting_, so the closing is over
// when this returns.
void TcpProxy::cut()
{
    cutting_ = true;
    (void)!::write(wake_[1], "x", 1);
    while (cutting_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TcpProxy::serve()
{
    std::vector<Pair> pairs;
    std::vector<int> waiting;  // taken while silent, not yet forwarded
    auto closeAll = [&] {
        for (const Pair& p : pairs) {
            ::close(p.client);
            ::close(p.server);
        }
        for (int fd : waiting) ::close(fd);
        pairs.clear();
        waiting.clear();
    };
    char buf[65536];
    while (!stopping_) {
        if (cutting_) {
            closeAll();
            // Cleared after the closing, since cut() waits on this flag.
            cutting_ = false;
        }
        if (!silent_) {
            // A client whose server cannot be reached is closed, so it sees its connection end
            // instead of waiting for an answer.
            for (int fd : waiting) {
                const int server = connectUnix(target_);
                if (server < 0) ::close(fd);
                else pairs.push_back({fd, server});
            }
            waiting.clear();
        }
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        // While silent the pairs stay out of the poll set: their bytes and hang-ups wait in the
        // kernel and do not wake the loop. Otherwise pair i takes entries 2 + 2 * i (client) and 3
        // + 2 * i (server), so pair 1 has 4 and 5.
        if (!silent_) {
            for (const Pair& p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
        }
        // Silent, the proxy looks again now and then for the word to talk.
        if (::poll(fds.data(), fds.size(), silent_ ? 20 : 200) < 0) continue;
        // Wake bytes left in the pipe would make the next poll return at once.
        if (fds[0].revents & POLLIN) (void)!::read(wake_[0], buf, sizeof buf);
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // Accepted and then closed: the client's connect succeeds before it sees the end. This
            // applies while silent too.
            if (fd >= 0 && refusing_) ::close(fd);
            else if (fd >= 0) waiting.push_back(fd);
        }
        if (silent_) continue;
        std::vector<Pair> kept;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const Pair p = pairs[i];
            bool open = true;
            for (int side = 0; side < 2 && open; ++side) {
                const pollfd& f = fds[2 + 2 * i + side];
                // A hang-up or error can come without POLLIN. Reading anyway gives any leftover
                // bytes first, then 0 or an error, which ends the pair.
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int from = side == 0 ? p.client : p.server, to = side == 0 ? p.server : p.client;
                const ssize_t n = ::read(from, buf, sizeof buf);
                if (n <= 0) {
                    open = false;
                    break;
                }
                // send may take fewer bytes than offered, so the rest goes in further rounds.
                // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE,
                // which by default ends the process.
                for (ssize_t sent = 0; sent < n;) {
                    const ssize_t w = ::send(to, buf + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
                    if (w <= 0) {
                        open = false;
                        break;
                    }
                    sent += w;
                }
            }
            if (open) {
                kept.push_back(p);
            } else {
                ::close(p.client);
                ::close(p.server);
            }
        }
        pairs.swap(kept);
    }
    closeAll();
}

} // namespace tovu::test
