#pragma once

#include "reply.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// What the data directory holds: the service's published documents (catalogue, settings,
// notices, ...), the seed accounts, the web pages and the media files. "{{base_url}}" in a
// document or page stands for the address the client reached the stand-in at, so that links lead
// back to it. Tests may replace a document, with any text at all, until reset().
class ServiceData {
public:
    static constexpr const char* documentNames[] = {
        "servers", "settings", "psiphon-config", "popups", "recommend-apps", "app-version", "ip-lookup"};

    // Reads every document and the seed accounts; throws std::runtime_error naming a missing or
    // malformed file.
    explicit ServiceData(std::filesystem::path directory);

    // The text of the document "<name>.json".
    std::string text(const std::string& name, const std::string& baseUrl) const;
    // The document as JSON; nothing when a test has replaced it with text that is not JSON.
    std::optional<Json> json(const std::string& name, const std::string& baseUrl) const;
    // Throws std::invalid_argument for a name that is not a document.
    void replace(const std::string& name, std::string text);
    // Every document as read from the directory (with the scenarios chosen at start).
    void reset() { m_documents = m_initial; }
    // Replaces the documents that scenarios/<name>/ holds ("<document>.json" each); with
    // `atStart`, reset() keeps them too. Throws std::invalid_argument for an unknown scenario and
    // std::runtime_error for a malformed file.
    void applyScenario(const std::string& name, bool atStart);
    // The accounts of accounts.json.
    const Json& seedAccounts() const { return m_seedAccounts; }

    // "/a/b" serves pages/a-b.html; nothing for a path that names no page.
    std::optional<Reply> page(const std::string& path, const std::string& baseUrl) const;
    // A file of media/ by its bare name; nothing for any other name.
    std::optional<Reply> media(const std::string& fileName) const;

private:
    std::filesystem::path m_directory;
    std::map<std::string, std::string> m_initial;
    std::map<std::string, std::string> m_documents;
    Json m_seedAccounts;
};
