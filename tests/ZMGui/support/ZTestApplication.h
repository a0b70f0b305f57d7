#pragma once

#include <IApplicationStatusTip.h>
#include <IApplicationWithUndoStack.h>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

class QUndoCommand;
class QUndoStack;
class ZAbstractAppConfig;
class ZApplicationUndoStack;

// The application of the ZMGui tests: undo stack and status tips on the
// reference stack of ZCore, a configuration, and a log of every call that
// reached it.
class ZTestApplication : public QApplication,
                         public IApplicationWithUndoStack,
                         public IApplicationStatusTip
{
public:
    struct Entry
    {
        enum Kind { Push, BeginMacro, EndMacro, Status };
        Kind kind;
        QString text;            // command text, macro name or tip
        int commandId = -1;      // QUndoCommand::id() of a pushed command
        bool duringUndoRedo = false; // arrived while a command's undo or redo ran
    };

    ZTestApplication(int &argc, char **argv);
    ~ZTestApplication() override;

    static ZTestApplication *instance();

    void Push(QUndoCommand *command) override;
    void BeginMacro(const QString &name) override;
    void EndMacro(const QString &name) override;
    void notifyStatus(const QString &text) override;

    ZApplicationUndoStack *undo() const;
    QUndoStack *stack() const;
    ZAbstractAppConfig *config() const;
    // Runs without a configuration until restoreConfig(), which makes a new,
    // empty one.
    void removeConfig();
    void restoreConfig();

    // "Push <text>", "BeginMacro <name>", "EndMacro <name>", "Status <text>".
    QStringList log() const;
    QList<Entry> entries() const;
    QStringList statusTips() const;
    // Empties the log and the undo stack.
    void reset();

private:
    ZApplicationUndoStack *m_undo;
    QPointer<ZAbstractAppConfig> m_config;
    QList<Entry> m_entries;
};

// main() of a test that runs under ZTestApplication.
#define ZS_TEST_MAIN(TestObject)                                \
    int main(int argc, char *argv[])                            \
    {                                                           \
        ZTestApplication app(argc, argv);                       \
        TestObject tc;                                          \
        QTEST_SET_MAIN_SOURCE_PATH                              \
        return QTest::qExec(&tc, argc, argv);                   \
    }
