/*
 * Writes a result to standard output as text or, in JSON mode, as the record's dump; errors always
 * go to standard error.
 */
#include "cli_output.h"

#include <QTextStream>

void CliOutput::print(const QString& text, const Json& record) const {
    QTextStream out(stdout);
    if (m_json)
        out << json::qstr(record.dump()) << '\n';
    else
        out << text << '\n';
    out.flush();
}

void CliOutput::error(const QString& message) {
    QTextStream err(stderr);
    err << message << '\n';
    err.flush();
}
