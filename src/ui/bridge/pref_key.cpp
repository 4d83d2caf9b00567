/*
 * Turns the preference box's change signal into valueChanged for the one followed key. value reads
 * the box afresh on every call, so nothing is cached here.
 */
#include "pref_key.h"

#include "helpers/pref.h"

PrefKey::PrefKey(QObject* parent) : QObject(parent) {
    // Without a box at construction the object never hears of later changes.
    if (KeyValueBox* box = Pref::box()) {
        connect(box, &KeyValueBox::changed, this, [this](const QString& key) {
            if (key != m_key)
                return;
            ++m_revision;
            emit valueChanged();
        });
    }
}

void PrefKey::setKey(const QString& key) {
    if (key == m_key)
        return;
    m_key = key;
    emit keyChanged();
    emit valueChanged();
}

QVariant PrefKey::value() const {
    KeyValueBox* box = Pref::box();
    if (!box || m_key.isEmpty())
        return {};
    return box->value(m_key).value_or(QVariant());
}
