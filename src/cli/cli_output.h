#pragma once

#include "helpers/json_read.h"

#include <QString>

// Prints results as text for people or, with --json, as one JSON object per line for scripts.
class CliOutput {
public:
    explicit CliOutput(bool json) : m_json(json) {}

    bool json() const { return m_json; }
    // `text` for people; `record` for scripts.
    void print(const QString& text, const Json& record) const;
    // Errors always go to standard error.
    static void error(const QString& message);

private:
    bool m_json;
};
