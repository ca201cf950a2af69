// A TCP forwarder on 127.0.0.1 in front of the test's PostgreSQL server,
// which can be told to go silent (as a server whose machine powered off or
// a VPN that dropped: nothing more passes either way, the connections stay
// open), to cut every connection, and to refuse new ones (a server stopped).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovu::test {

class TcpProxy {
public:
    // Forwards to the server of the libpq URL `url` (its Unix socket: the
    // folder its host= names, the port its port= names or 5432).
    explicit TcpProxy(const std::string& url);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    // `url` reaching its server through the proxy, with `options` (libpq
    // URL parameters, "connect_timeout=1&…") after it.
    std::string through(const std::string& url, const std::string& options = {}) const;

    // Nothing more passes, also on connections opened later (they are
    // taken, not answered); talk() lets it pass again.
    void silence() { silent_ = true; }
    void talk() { silent_ = false; }
    // Closes every connection at once.
    void cut();
    // New connections are closed as they come (true) or forwarded (false).
    void refuse(bool on) { refusing_ = on; }

private:
    void serve();

    std::string target_;  // the server's socket file
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> silent_{false}, refusing_{false}, cutting_{false}, stopping_{false};
    std::thread thread_;
};

} // namespace tovu::test
