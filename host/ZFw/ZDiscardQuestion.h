#pragma once

#include "zfw_global.h"

#include <QtCore/QString>

#include <functional>

class QMessageBox;
class QWidget;

// Asks before measurements are discarded: nothing keeps them once their
// document is closed. The question is window-modal and never blocks: the
// close that asked is refused, and onDiscard runs (to close again) only if
// the user chooses Discard. Runs that no one watches (--silent,
// --screenshot, --quit-after, --input-script) are not asked; ask() then
// returns null and the caller goes on.
class ZFW_EXPORT ZDiscardQuestion
{
public:
    // The question's object name, by which tests find and answer it.
    static QString objectName();

    // Whether a user is there to answer.
    static bool canAsk();

    // Opens the question over the parent, or returns null when no one is
    // asked. A question already open over the parent is given back instead
    // of a second one.
    static QMessageBox *ask(QWidget *parent, const QString &text, std::function<void()> onDiscard);

    ZDiscardQuestion() = delete;
};
