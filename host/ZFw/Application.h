#pragma once

#include "ZApplication.h"
#include "ZStudioApplication.h"
#include "zfw_global.h"

#include <IApplicationStatusTip.h>
#include <IApplicationWithUndoStack.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QApplication>

#include <memory>

class ApplicationPrivate;
class ZApplicationUndoStack;

// The application object. Its constructor sets the organisation and
// application names and the version from the brand (every folder depends on
// them) and reads the command line:
//     ZS [--test-mode] [--silent] [--default-config] [FILE...]
// and, for headless checks, --screenshot=FILE (a PNG of the main window
// after its first paint), --quit-after=MS (counted from the main window's
// first paint), --handover=FILE (a file handed over by the desktop while
// the program starts, as a file-open event) and --input-script=FILE (the
// user's input played from a script, see ZScriptedInput).
//
// Files handed over while delayed loading is enabled (from start-up until
// the main window can take them) are held for filesForDelayedLoad(); later
// ones are asked for with needOpenFiles.
//
// It is also the application's undo stack: every interactive change goes
// through it, and it hands each step on to the stack of the document it
// changes. While a document's scene handles an event (ZUndoTarget) steps go
// to that document's stack; other steps go to the active document's stack,
// and only without any document to the application's own. The steps of an
// open macro all go where its first went. It is also the source of status
// tips, which the main window shows in its status bar.
class ZFW_EXPORT Application : public QApplication,
                               public ZStudioApplication,
                               public ZApplication,
                               public IApplicationWithUndoStack,
                               public IApplicationStatusTip
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();

    QList<QString> filesForDelayedLoad() const;
    void enableDelayedFileLoad(bool enable);
    bool isDelayedFileLoadEnabled() const;

    // Files the desktop hands over: held while delayed loading is enabled,
    // else asked for at once.
    void requestOpenFiles(const QList<QString> &files);

    // "--default-config": load the default configuration even when this is
    // not the first launch.
    bool loadDefaultConfig = false;

    // Where a step pushed now, outside any document's event, goes: the
    // active document's stack, else the application's own.
    // Whether a user is there to answer questions: not in --silent,
    // --screenshot, --quit-after or --input-script runs.
    bool asksQuestions() const;

    ZApplicationUndoStack *undoStack() const;
    // The application's own stack, for steps that change no document.
    ZApplicationUndoStack *ownUndoStack() const;
    // The stack of the active document (null: none); the main window keeps
    // it up to date.
    void setActiveUndoStack(ZApplicationUndoStack *stack);
    // Sends the steps pushed from now on to the stack (null: the default
    // above) and returns the one that had them; see ZUndoTarget.
    ZApplicationUndoStack *routeUndoTo(ZApplicationUndoStack *stack);
    void Push(QUndoCommand *command) override;
    void BeginMacro(const QString &name) override;
    void EndMacro(const QString &name) override;
    void notifyStatus(const QString &text) override;
    QString lastStatusTip() const;

Q_SIGNALS:
    void needOpenFiles(QList<QString> files);
    void statusTipChanged(const QString &text);

protected:
    bool event(QEvent *event) override;
    void connectNotify(const QMetaMethod &signal) override;

private:
    std::unique_ptr<ApplicationPrivate> d;
};
