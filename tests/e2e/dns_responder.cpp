// A tiny DNS responder for the test network: answers A queries for names under "corva.test" with
// one address, every other name with "no such name", and appends each queried name to a log file.
//
//   dns_responder LISTEN_ADDRESS ANSWER_ADDRESS LOG_FILE
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The question's name as dotted text, and the offset after its type and class; 0 when malformed.
std::size_t readQuestion(const unsigned char* packet, std::size_t size, std::string* name) {
    std::size_t at = 12;
    while (at < size && packet[at] != 0) {
        const std::size_t length = packet[at];
        if (length > 63 || at + 1 + length > size)
            return 0;
        if (!name->empty())
            *name += '.';
        name->append(reinterpret_cast<const char*>(packet + at + 1), length);
        at += 1 + length;
    }
    return at + 5 <= size ? at + 5 : 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: dns_responder LISTEN_ADDRESS ANSWER_ADDRESS LOG_FILE\n");
        return 2;
    }
    in_addr answer{};
    sockaddr_in listen{};
    listen.sin_family = AF_INET;
    listen.sin_port = htons(53);
    if (inet_pton(AF_INET, argv[1], &listen.sin_addr) != 1 || inet_pton(AF_INET, argv[2], &answer) != 1)
        return 2;
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0 || bind(sock, reinterpret_cast<sockaddr*>(&listen), sizeof(listen)) != 0) {
        std::perror("dns_responder");
        return 1;
    }
    FILE* log = std::fopen(argv[3], "a");
    if (!log)
        return 1;
    std::fprintf(stdout, "listening\n");
    std::fflush(stdout);
    for (;;) {
        unsigned char packet[512];
        sockaddr_in peer{};
        socklen_t peerSize = sizeof(peer);
        const ssize_t n =
            recvfrom(sock, packet, sizeof(packet), 0, reinterpret_cast<sockaddr*>(&peer), &peerSize);
        if (n < 12)
            continue;
        std::string name;
        const std::size_t end = readQuestion(packet, std::size_t(n), &name);
        if (end == 0)
            continue;
        std::fprintf(log, "%s\n", name.c_str());
        std::fflush(log);
        const bool known = name == "corva.test" || endsWith(name, ".corva.test");
        const bool typeA = packet[end - 4] == 0 && packet[end - 3] == 1;
        unsigned char reply[512 + 16];
        std::memcpy(reply, packet, end);
        reply[2] = 0x84 | (packet[2] & 0x01); // response, authoritative, recursion desired as asked
        reply[3] = known ? 0x00 : 0x03;       // no error, or no such name
        reply[6] = 0;
        reply[7] = known && typeA ? 1 : 0;
        std::memset(reply + 8, 0, 4);
        std::size_t size = end;
        if (known && typeA) {
            const unsigned char record[] = {0xc0, 0x0c, 0, 1, 0, 1, 0, 0, 0, 30, 0, 4};
            std::memcpy(reply + size, record, sizeof(record));
            size += sizeof(record);
            std::memcpy(reply + size, &answer, 4);
            size += 4;
        }
        sendto(sock, reply, size, 0, reinterpret_cast<sockaddr*>(&peer), peerSize);
    }
}
