/*
 * Checks how the undo helper functions behave when the application object offers no undo stack.
 * The test has its own main() that creates a plain QApplication, and a command that reports
 * through two flags whether it ran and whether it was deleted.
 */
#include <ZGUndoFramework.h>

#include <IApplicationStatusTip.h>
#include <IApplicationWithUndoStack.h>

#include <QtGui/QUndoCommand>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

class TracedCommand : public QUndoCommand
{
public:
    // Both flags belong to the caller and must outlive the command, as the destructor writes to
    // one of them.
    TracedCommand(bool *ran, bool *deleted) : m_ran(ran), m_deleted(deleted) {}
    ~TracedCommand() override { *m_deleted = true; }
    void redo() override { *m_ran = true; }
    void undo() override { *m_ran = true; }

private:
    bool *m_ran;
    bool *m_deleted;
};

} // namespace

// Runs under a plain QApplication, which has neither an undo stack nor
// status tips.
class tst_NoUndoApp : public QObject
{
    Q_OBJECT

private slots:
    void applicationHasNeitherInterface();
    void nothingIsPushedOpenedOrClosed();
};

void tst_NoUndoApp::applicationHasNeitherInterface()
{
    QVERIFY(!dynamic_cast<IApplicationWithUndoStack *>(qApp));
    QVERIFY(!dynamic_cast<IApplicationStatusTip *>(qApp));
    QVERIFY(!ZGUndoFramework::hasUndoStack());
}

void tst_NoUndoApp::nothingIsPushedOpenedOrClosed()
{
    const char *message = "UndoFramework: qApp does not implement IApplicationWithUndoStack";
    bool ran = false;
    bool deleted = false;
    // One expected message for each of the three calls below. They must be registered beforehand,
    // and one that fails to appear fails the test.
    QTest::ignoreMessage(QtCriticalMsg, message);
    QTest::ignoreMessage(QtCriticalMsg, message);
    QTest::ignoreMessage(QtCriticalMsg, message);
    ZGUndoFramework::beginMacro("macro");
    ZGUndoFramework::push(new TracedCommand(&ran, &deleted));
    ZGUndoFramework::endMacro("macro");
    QVERIFY(!ran);
    // push() takes ownership even when it has nowhere to put the command, so it has to delete it
    // without running it.
    QVERIFY(deleted);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tst_NoUndoApp tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_noundoapp.moc"
