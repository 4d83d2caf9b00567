#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// Finds the elements of a top-level JSON array without parsing them, so that a large reply can be
// decoded element by element with pauses in between. Each element is (offset, length) in `text`.
// Throws JsonReadError when `text` is not an array or is cut short; the elements themselves are
// checked only when they are parsed.
QList<std::pair<qsizetype, qsizetype>> jsonArrayElements(const QByteArray& text);
