/*
 * Holds the single notice emitter, created on first call and kept for the process's life.
 */
#include "my_dialogs.h"

MyDialogs* MyDialogs::instance() {
    static MyDialogs* dialogs = new MyDialogs();
    return dialogs;
}
