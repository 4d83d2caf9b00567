#pragma once

#include "models/vpn.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Reads the catalogue reply, a JSON array of server records, one element at a time, so that the
// caller can pause between elements. Plain records (text, whole numbers, true/false, null) are
// read straight into `Vpn`, without a document tree in between; any other record is read by
// `Vpn::fromJson`, so both ways follow the same rules.
class ServerCatalogueDecoder {
public:
    // `wanted` decides by "server_type" (read as any text) which servers are decoded at all.
    ServerCatalogueDecoder(const QByteArray& reply, std::function<bool(const QString& serverType)> wanted);
    ~ServerCatalogueDecoder();
    ServerCatalogueDecoder(const ServerCatalogueDecoder&) = delete;
    ServerCatalogueDecoder& operator=(const ServerCatalogueDecoder&) = delete;

    // Reads the next element: true with `server` set to a wanted server or left empty for any
    // other, false after the last element. Throws (std::exception) when the reply is not an array,
    // is malformed, or holds a record that `Vpn::fromJson` refuses.
    bool next(std::optional<Vpn>& server);

private:
    struct Reader;
    std::unique_ptr<Reader> m_reader;
    std::function<bool(const QString&)> m_wanted;
};
