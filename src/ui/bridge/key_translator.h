#pragma once

#include <QTranslator>

// Answers qsTr(key) in QML with the key's text in the current language, so that every qsTr
// binding is refreshed by QQmlEngine::retranslate() after a language switch.
class KeyTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // Installs the one translator of the application (once).
    static void install();
};
