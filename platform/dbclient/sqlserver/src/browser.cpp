/*
 * Asks the server resolution service for its instances over UDP and reads the answers.
 * BrowseInstances resolves the address, sends a one-byte request, then polls the socket until the
 * wait runs out, passing each datagram to ParseBrowserAnswer and gathering what it returns. A
 * unicast request stops after its first answer, while a broadcast keeps listening for every
 * server. ParseBrowserAnswer reads one datagram at a time and keeps no state between calls. Socket
 * closes its descriptor on every exit, the throws after its creation included.
 */
#include "sqlserver/browser.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstring>

#include "text/ascii.h"

namespace sqlserver {

namespace {

constexpr unsigned char kBroadcastRequest = 0x02;  // CLNT_BCAST_EX
constexpr unsigned char kUnicastRequest = 0x03;    // CLNT_UCAST_EX
constexpr unsigned char kResponse = 0x05;          // SVR_RESP
// The bytes before the instance list: the response byte and the two length bytes.
constexpr std::size_t kHeader = 3;
constexpr const char kDefaultInstance[] = "MSSQLSERVER";

// Owns one descriptor and closes it once; a negative one, as a failed socket() gives, is never
// closed.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Keeps empty parts: "a;;b" gives "a", "", "b", and a text ending in the separator gives an empty
// last part, so names and values stay paired by position.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::vector<Instance> ParseBrowserAnswer(std::string_view answer) {
    std::vector<Instance> instances;
    if (answer.size() < kHeader || static_cast<unsigned char>(answer[0]) != kResponse) {
        return instances;
    }
    // Little-endian: bytes 0x20 0x01 give 0x0120, that is 288. substr clamps, so a length larger
    // than the datagram keeps only the bytes that arrived.
    const std::size_t length =
        static_cast<unsigned char>(answer[1]) |
        (static_cast<std::size_t>(static_cast<unsigned char>(answer[2])) << 8);
    std::string_view data = answer.substr(kHeader, length);
    // Instances end with ";;"; fields alternate name and value.
    std::size_t start = 0;
    while (start < data.size()) {
        // Each record ends at ";;"; any text after the last ";;" is dropped.
        const std::size_t end = data.find(";;", start);
        if (end == std::string_view::npos) break;
        const auto fields = Split(data.substr(start, end - start), ';');
        Instance instance;
        bool named = false;
        // The bound i + 1 < size skips an odd last field that has no value;
        // "ServerName;A;InstanceName;B" gives the pairs (ServerName, A) and (InstanceName, B).
        for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
            if (EqualsAsciiNoCase(fields[i], "ServerName")) {
                instance.serverName = fields[i + 1];
                named = true;
            } else if (EqualsAsciiNoCase(fields[i], "InstanceName")) {
                instance.instanceName = fields[i + 1];
            } else if (EqualsAsciiNoCase(fields[i], "Version")) {
                instance.version = fields[i + 1];
            }
        }
        if (EqualsAsciiNoCase(instance.instanceName, kDefaultInstance)) {
            instance.instanceName.clear();
        }
        // A record with no ServerName field is dropped.
        if (named) instances.push_back(std::move(instance));
        start = end + 2;
    }
    return instances;
}

std::vector<Instance> BrowseInstances(const std::string& address, std::chrono::milliseconds wait) {
    std::string host = address;
    std::string port = std::to_string(kBrowserPort);
    // rfind takes the last colon, so "host:1500" asks port 1500; an address with no colon keeps
    // port 1434.
    if (const auto colon = address.rfind(':'); colon != std::string::npos) {
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
        unsigned number = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (ec != std::errc() || end != port.data() + port.size() || number == 0 ||
            number > 65535) {
            throw ProviderError("SQL Server browser address '" + address + "': bad port");
        }
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    // The port is already checked to be digits, so it is never looked up as a service name.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        throw ProviderError("SQL Server browser address '" + address + "': " + ::gai_strerror(rc));
    }
    // Frees the resolver's list on every exit; only the first address found is sent to.
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> target(found, ::freeaddrinfo);

    Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) throw ProviderError(std::string("socket: ") + std::strerror(errno));
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Only this exact host text counts as broadcast; it chooses the request byte and whether the
    // loop keeps reading after an answer.
    const bool broadcast = host == "255.255.255.255";
    const unsigned char request = broadcast ? kBroadcastRequest : kUnicastRequest;
    if (::sendto(socket.get(), &request, 1, 0, target->ai_addr, target->ai_addrlen) != 1) {
        throw ProviderError("SQL Server browser " + address + ": " + std::strerror(errno));
    }

    std::vector<Instance> instances;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // The time left is recomputed on each pass, so the whole wait stays within `wait` however
        // many answers arrive; a timed-out or failed poll ends the loop with what was gathered.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{socket.get(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[65536];
        const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
        // An empty or failed receive does not end the wait.
        if (n <= 0) continue;
        for (Instance& i :
             ParseBrowserAnswer(std::string_view(buffer, static_cast<std::size_t>(n)))) {
            instances.push_back(std::move(i));
        }
        // One server was asked: its answer is the whole list.
        if (!broadcast) break;
    }
    return instances;
}

}  // namespace sqlserver
